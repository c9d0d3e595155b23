#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "url/pattern/error.h"

namespace velkora::url::pattern {

// https://urlpattern.spec.whatwg.org/#canon-encoding-callbacks
// Each runs the URL parser over a dummy URL and returns the part it produced. The dummy URLs
// carry the special scheme "https" so that host names get domain processing (whatwg/urlpattern
// #252), except for the port, where a default port is dropped only for a protocol actually given.

[[nodiscard]] std::expected<std::string, Error> canonicalize_protocol(std::string_view value);
[[nodiscard]] std::expected<std::string, Error> canonicalize_username(std::string_view value);
[[nodiscard]] std::expected<std::string, Error> canonicalize_password(std::string_view value);
[[nodiscard]] std::expected<std::string, Error> canonicalize_hostname(std::string_view value);
[[nodiscard]] std::expected<std::string, Error> canonicalize_ipv6_hostname(std::string_view value);
[[nodiscard]] std::expected<std::string, Error> canonicalize_port(std::string_view port_value,
                                                                  std::optional<std::string_view> protocol_value);
[[nodiscard]] std::expected<std::string, Error> canonicalize_port(std::string_view port_value);
[[nodiscard]] std::expected<std::string, Error> canonicalize_pathname(std::string_view value);
[[nodiscard]] std::expected<std::string, Error> canonicalize_opaque_pathname(std::string_view value);
[[nodiscard]] std::expected<std::string, Error> canonicalize_search(std::string_view value);
[[nodiscard]] std::expected<std::string, Error> canonicalize_hash(std::string_view value);

}  // namespace velkora::url::pattern
