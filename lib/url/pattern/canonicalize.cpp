#include "url/pattern/canonicalize.h"

#include "url/url.h"

namespace velkora::url::pattern {
namespace {

constexpr std::string_view kDummySpecialScheme = "https";
constexpr std::string_view kDummyUrl = "https://dummy.invalid/";

[[nodiscard]] std::unexpected<Error> invalid(std::string_view component, std::string_view value) {
  return std::unexpected(Error{"Invalid " + std::string(component) + ": \"" + std::string(value) + "\""});
}

// A new URL record with a special scheme and nothing else.
[[nodiscard]] url::Url special_record() {
  url::Url record;
  record.set_scheme(std::string(kDummySpecialScheme));
  return record;
}

[[nodiscard]] bool is_ascii_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

// https://urlpattern.spec.whatwg.org/#canonicalize-a-protocol
std::expected<std::string, Error> canonicalize_protocol(std::string_view value) {
  // 1. If value is the empty string, return value.
  if (value.empty()) return std::string();
  // 2-3. Parse value followed by "://dummy.invalid/".
  auto parsed = url::parse(std::string(value) + "://dummy.invalid/");
  if (!parsed) return invalid("protocol", value);
  // 4. Return the scheme.
  return parsed->scheme();
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-username
std::expected<std::string, Error> canonicalize_username(std::string_view value) {
  if (value.empty()) return std::string();
  // The dummy URL has a host, so the setter does not refuse a username.
  auto dummy = url::parse(kDummyUrl);
  if (!dummy || !dummy->set_username(value)) return invalid("username", value);
  return dummy->username();
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-password
std::expected<std::string, Error> canonicalize_password(std::string_view value) {
  if (value.empty()) return std::string();
  auto dummy = url::parse(kDummyUrl);
  if (!dummy || !dummy->set_password(value)) return invalid("password", value);
  return dummy->password();
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-hostname
std::expected<std::string, Error> canonicalize_hostname(std::string_view value) {
  // 1. If value is the empty string, return value.
  if (value.empty()) return std::string();
  // 2-4. Run the basic URL parser on value in the hostname state.
  url::Url dummy = special_record();
  if (!url::basic_parse(value, dummy, url::State::Hostname)) return invalid("hostname", value);
  // 5. Return dummyURL's host, serialized.
  return dummy.host().value_or("");
}

// https://urlpattern.spec.whatwg.org/#canonicalize-an-ipv6-hostname
std::expected<std::string, Error> canonicalize_ipv6_hostname(std::string_view value) {
  // 1. Let result be the empty string.
  std::string result;
  // 2. For each code point: only hex digits, brackets and colons, lower-cased.
  for (const char c : value) {
    if (!is_ascii_hex_digit(c) && c != '[' && c != ']' && c != ':') return invalid("IPv6 hostname", value);
    result += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  // 3. Return result.
  return result;
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-port
std::expected<std::string, Error> canonicalize_port(std::string_view port_value,
                                                    std::optional<std::string_view> protocol_value) {
  // 1. If portValue is the empty string, return it.
  if (port_value.empty()) return std::string();
  // 2-3. A new URL record, with the protocol as its scheme so that its default port is dropped.
  url::Url dummy;
  if (protocol_value) dummy.set_scheme(std::string(*protocol_value));
  // 4-5. Run the basic URL parser on portValue in the port state.
  if (!url::basic_parse(port_value, dummy, url::State::Port)) return invalid("port", port_value);
  // 6. Return the port, serialized, or the empty string.
  const auto port = dummy.port();
  return port ? std::to_string(*port) : std::string();
}

std::expected<std::string, Error> canonicalize_port(std::string_view port_value) {
  return canonicalize_port(port_value, std::nullopt);
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-pathname
std::expected<std::string, Error> canonicalize_pathname(std::string_view value) {
  // 1. If value is the empty string, then return value.
  if (value.empty()) return std::string();
  // 2-4. Without a leading slash, "/-" is put in front so that the parser neither adds a slash
  // nor collapses a leading dot segment; it is taken off again below.
  const bool leading_slash = value.front() == '/';
  std::string modified_value = leading_slash ? "" : "/-";
  modified_value += value;
  // 5-7. Run the basic URL parser in the path start state.
  url::Url dummy = special_record();
  if (!url::basic_parse(modified_value, dummy, url::State::PathStart)) return invalid("pathname", value);
  // 8-10. Serialize the path, without the inserted characters.
  std::string result = dummy.path();
  if (!leading_slash) result.erase(0, 2);
  return result;
}

// https://urlpattern.spec.whatwg.org/#canonicalize-an-opaque-pathname
std::expected<std::string, Error> canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  url::Url dummy;
  dummy.set_opaque_path("");
  if (!url::basic_parse(value, dummy, url::State::OpaquePath)) return invalid("pathname", value);
  return dummy.path();
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-search
std::expected<std::string, Error> canonicalize_search(std::string_view value) {
  if (value.empty()) return std::string();
  url::Url dummy = special_record();
  dummy.set_query("");
  if (!url::basic_parse(value, dummy, url::State::Query)) return invalid("search", value);
  return dummy.query().value_or("");
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-hash
std::expected<std::string, Error> canonicalize_hash(std::string_view value) {
  if (value.empty()) return std::string();
  url::Url dummy = special_record();
  dummy.set_fragment("");
  if (!url::basic_parse(value, dummy, url::State::Fragment)) return invalid("hash", value);
  return dummy.fragment().value_or("");
}

}  // namespace velkora::url::pattern
