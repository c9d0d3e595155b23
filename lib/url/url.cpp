#include "url/url.h"

#include <array>
#include <utility>

#include "url/percent_encoding.h"

namespace velkora::url {

namespace {

struct SpecialScheme {
  std::string_view scheme;
  std::optional<std::uint16_t> port;
};

// https://url.spec.whatwg.org/#special-scheme
constexpr std::array<SpecialScheme, 6> kSpecialSchemes{{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

// Runs the basic URL parser with a state override on the URL itself, as the API's setters do: a
// failure part-way keeps what was set before it (a host stays when the port after it is refused).
// False when the value changed nothing because it was refused.
bool run_setter_parse(Url& url, std::string_view input, State state_override) {
  const Url before = url;
  if (basic_parse(input, url, state_override)) return true;
  return url != before;
}

// The scheme that a protocol setter's value names: up to the first U+003A (:), without tabs or
// newlines, in ASCII lower case.
std::string named_scheme(std::string_view value) {
  std::string scheme;
  for (char c : value.substr(0, value.find(':'))) {
    if (c == '\t' || c == '\n' || c == '\r') continue;
    scheme.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return scheme;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) {
  for (const SpecialScheme& special : kSpecialSchemes) {
    if (special.scheme == scheme) return true;
  }
  return false;
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  for (const SpecialScheme& special : kSpecialSchemes) {
    if (special.scheme == scheme) return special.port;
  }
  return std::nullopt;
}

std::optional<std::string> Url::host() const {
  if (!host_) return std::nullopt;
  return serialize_host(*host_);
}

// https://url.spec.whatwg.org/#url-path-serializer
std::string Url::path() const {
  // 1. If url has an opaque path, then return url's path.
  if (const auto* opaque = std::get_if<std::string>(&path_)) return *opaque;
  // 2.-3. Otherwise, "/" followed by each segment.
  std::string output;
  for (const std::string& segment : std::get<PathList>(path_)) {
    output.push_back('/');
    output += segment;
  }
  return output;
}

// https://url.spec.whatwg.org/#is-special
bool Url::is_special() const { return is_special_scheme(scheme_); }

// https://url.spec.whatwg.org/#include-credentials
bool Url::includes_credentials() const { return !username_.empty() || !password_.empty(); }

// https://url.spec.whatwg.org/#cannot-have-a-username-password-port
bool Url::cannot_have_username_password_port() const { return !host_ || is_empty_host(*host_) || scheme_ == "file"; }

// https://url.spec.whatwg.org/#concept-url-serializer
std::string Url::serialize(ExcludeFragment exclude_fragment) const {
  // 1. Let output be url's scheme and U+003A (:) concatenated.
  std::string output = scheme_ + ":";
  // 2. If url's host is non-null: "//", the credentials, the host and the port.
  if (host_) {
    output += "//";
    if (includes_credentials()) {
      output += username_;
      if (!password_.empty()) output += ":" + password_;
      output.push_back('@');
    }
    output += serialize_host(*host_);
    if (port_) output += ":" + std::to_string(*port_);
  }
  // 3. Without a host, a path that starts with an empty segment is preceded by "/." to keep it a path.
  if (!host_) {
    const auto* segments = std::get_if<PathList>(&path_);
    if (segments && segments->size() > 1 && segments->front().empty()) output += "/.";
  }
  // 4. Append the result of URL path serializing url to output.
  output += path();
  // 5. If url's query is non-null, append U+003F (?), followed by url's query, to output.
  if (query_) output += "?" + *query_;
  // 6. If exclude fragment is false and url's fragment is non-null, append "#" and the fragment.
  if (exclude_fragment == ExcludeFragment::No && fragment_) output += "#" + *fragment_;
  // 7. Return output.
  return output;
}

// https://url.spec.whatwg.org/#concept-url-origin and
// https://html.spec.whatwg.org/multipage/browsers.html#ascii-serialisation-of-an-origin
std::string Url::origin() const {
  if (scheme_ == "blob") {
    // A blob URL has the origin of the http(s) URL in its path, if any.
    const std::expected<Url, ParseError> path_url = parse(path());
    if (path_url && (path_url->scheme_ == "http" || path_url->scheme_ == "https")) return path_url->origin();
    return "null";
  }
  // A record that was given a special scheme directly may still lack its host.
  if (host_ && (scheme_ == "ftp" || scheme_ == "http" || scheme_ == "https" || scheme_ == "ws" || scheme_ == "wss")) {
    std::string output = scheme_ + "://" + serialize_host(*host_);
    if (port_) output += ":" + std::to_string(*port_);
    return output;
  }
  // File URLs and all other schemes have an opaque origin.
  return "null";
}

// https://url.spec.whatwg.org/#dom-url-protocol
std::string Url::protocol() const { return scheme_ + ":"; }

// https://url.spec.whatwg.org/#dom-url-host
std::string Url::host_with_port() const {
  if (!host_) return {};
  std::string output = serialize_host(*host_);
  if (port_) output += ":" + std::to_string(*port_);
  return output;
}

// https://url.spec.whatwg.org/#dom-url-hostname
std::string Url::hostname() const { return host_ ? serialize_host(*host_) : std::string(); }

// https://url.spec.whatwg.org/#dom-url-port
std::string Url::port_text() const { return port_ ? std::to_string(*port_) : std::string(); }

// https://url.spec.whatwg.org/#dom-url-pathname
std::string Url::pathname() const { return path(); }

// https://url.spec.whatwg.org/#dom-url-search
std::string Url::search() const { return query_ && !query_->empty() ? "?" + *query_ : std::string(); }

// https://url.spec.whatwg.org/#dom-url-hash
std::string Url::hash() const { return fragment_ && !fragment_->empty() ? "#" + *fragment_ : std::string(); }

// https://url.spec.whatwg.org/#dom-url-protocol
bool Url::set_protocol(std::string_view value) {
  // Basic URL parse the given value, followed by U+003A (:), with the scheme start state as state override.
  std::string input(value);
  input.push_back(':');
  if (!run_setter_parse(*this, input, State::SchemeStart)) return false;
  // The scheme state ignores a scheme that does not fit the URL; the caller learns of it here.
  return scheme_ == named_scheme(value);
}

// https://url.spec.whatwg.org/#dom-url-username
bool Url::set_username(std::string_view value) {
  // 1. If this's URL cannot have a username/password/port, then return.
  if (cannot_have_username_password_port()) return false;
  // 2. Set the username given this's URL and the given value.
  username_ = utf8_percent_encode(value, EncodeSet::Userinfo);
  return true;
}

// https://url.spec.whatwg.org/#dom-url-password
bool Url::set_password(std::string_view value) {
  // 1. If this's URL cannot have a username/password/port, then return.
  if (cannot_have_username_password_port()) return false;
  // 2. Set the password given this's URL and the given value.
  password_ = utf8_percent_encode(value, EncodeSet::Userinfo);
  return true;
}

// https://url.spec.whatwg.org/#dom-url-host
bool Url::set_host(std::string_view value) {
  // 1. If this's URL has an opaque path, then return.
  if (has_opaque_path()) return false;
  // 2. Basic URL parse the given value with this's URL as url and host state as state override.
  return run_setter_parse(*this, value, State::Host);
}

// https://url.spec.whatwg.org/#dom-url-hostname
bool Url::set_hostname(std::string_view value) {
  // 1. If this's URL has an opaque path, then return.
  if (has_opaque_path()) return false;
  // 2. Basic URL parse the given value with this's URL as url and hostname state as state override.
  return run_setter_parse(*this, value, State::Hostname);
}

// https://url.spec.whatwg.org/#dom-url-port
bool Url::set_port(std::string_view value) {
  // 1. If this's URL cannot have a username/password/port, then return.
  if (cannot_have_username_password_port()) return false;
  // 2. If the given value is the empty string, then set this's URL's port to null.
  if (value.empty()) {
    port_.reset();
    return true;
  }
  // 3. Otherwise, basic URL parse the given value with this's URL as url and port state as state override.
  return run_setter_parse(*this, value, State::Port);
}

// https://url.spec.whatwg.org/#dom-url-pathname
bool Url::set_pathname(std::string_view value) {
  // 1. If this's URL has an opaque path, then return.
  if (has_opaque_path()) return false;
  // 2.-3. Empty this's URL's path and basic URL parse the value with path start state as state override.
  path_ = PathList{};
  return run_setter_parse(*this, value, State::PathStart);
}

// https://url.spec.whatwg.org/#dom-url-search
bool Url::set_search(std::string_view value) {
  // 2. If the given value is the empty string, set url's query to null and return.
  if (value.empty()) {
    query_.reset();
    return true;
  }
  // 3. Let input be the given value with a single leading U+003F (?) removed, if any.
  if (value.starts_with('?')) value.remove_prefix(1);
  // 5.-6. Set url's query to the empty string and basic URL parse input with query state as state override.
  query_ = std::string();
  return run_setter_parse(*this, value, State::Query);
}

// https://url.spec.whatwg.org/#dom-url-hash
bool Url::set_hash(std::string_view value) {
  // 1. If the given value is the empty string, set this's URL's fragment to null and return.
  if (value.empty()) {
    fragment_.reset();
    return true;
  }
  // 2. Let input be the given value with a single leading U+0023 (#) removed, if any.
  if (value.starts_with('#')) value.remove_prefix(1);
  // 3.-4. Set this's URL's fragment to the empty string and basic URL parse input with fragment state.
  fragment_ = std::string();
  return run_setter_parse(*this, value, State::Fragment);
}

}  // namespace velkora::url
