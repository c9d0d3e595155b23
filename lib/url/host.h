#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "url/error.h"

namespace velkora::url {

// https://url.spec.whatwg.org/#concept-host
struct Domain {
  std::string ascii;
  bool operator==(const Domain&) const = default;
};
struct Ipv4Address {
  std::uint32_t value = 0;
  bool operator==(const Ipv4Address&) const = default;
};
struct Ipv6Address {
  std::array<std::uint16_t, 8> pieces{};
  bool operator==(const Ipv6Address&) const = default;
};
struct OpaqueHost {
  std::string value;
  bool operator==(const OpaqueHost&) const = default;
};
struct EmptyHost {
  bool operator==(const EmptyHost&) const = default;
};
using Host = std::variant<Domain, Ipv4Address, Ipv6Address, OpaqueHost, EmptyHost>;

enum class Opaque { No, Yes };

// The host parser. Input is valid UTF-8 (the parser's buffer).
[[nodiscard]] std::expected<Host, ParseError> parse_host(std::string_view input, Opaque opaque = Opaque::No);
[[nodiscard]] std::expected<Ipv4Address, ParseError> parse_ipv4(std::string_view input);
[[nodiscard]] std::expected<Ipv6Address, ParseError> parse_ipv6(std::string_view input);
[[nodiscard]] std::expected<OpaqueHost, ParseError> parse_opaque_host(std::string_view input);
[[nodiscard]] bool ends_in_a_number(std::string_view input);

[[nodiscard]] std::string serialize_host(const Host& host);
[[nodiscard]] std::string serialize_ipv4(Ipv4Address address);
[[nodiscard]] std::string serialize_ipv6(const Ipv6Address& address);
[[nodiscard]] bool is_empty_host(const Host& host);

}  // namespace velkora::url
