#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "url/error.h"
#include "url/host.h"
#include "url/state.h"

namespace velkora::url {

enum class ExcludeFragment { No, Yes };

class Parser;

// https://url.spec.whatwg.org/#concept-url
// A default-constructed Url is a new URL record: every field empty or null, the path an empty list.
class Url {
 public:
  // The URL record.
  const std::string& scheme() const { return scheme_; }  // "https" (no colon)
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  std::optional<std::string> host() const;                     // serialized host, nullopt for a null host
  std::optional<std::uint16_t> port() const { return port_; }  // nullopt when absent or default
  std::string path() const;                                    // URL path serializer
  bool has_opaque_path() const { return std::holds_alternative<std::string>(path_); }
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }
  bool is_special() const;
  bool includes_credentials() const;
  bool cannot_have_username_password_port() const;

  // Direct writes of record fields, without parsing, for callers that prepare a URL record
  // before running the basic URL parser on it with a state override.
  void set_scheme(std::string scheme) { scheme_ = std::move(scheme); }
  void set_query(std::optional<std::string> query) { query_ = std::move(query); }
  void set_fragment(std::optional<std::string> fragment) { fragment_ = std::move(fragment); }
  void set_opaque_path(std::string path) { path_ = std::move(path); }

  std::string serialize(ExcludeFragment exclude_fragment = ExcludeFragment::No) const;
  std::string href() const { return serialize(); }

  // The URL API's getters, as the JavaScript URL object gives them.
  std::string origin() const;
  std::string protocol() const;
  std::string host_with_port() const;
  std::string hostname() const;
  std::string port_text() const;
  std::string pathname() const;
  std::string search() const;
  std::string hash() const;

  // The URL API's setters. They return false when the value is refused or ignored; the URL is
  // unchanged then.
  bool set_protocol(std::string_view value);
  bool set_username(std::string_view value);
  bool set_password(std::string_view value);
  bool set_host(std::string_view value);
  bool set_hostname(std::string_view value);
  bool set_port(std::string_view value);
  bool set_pathname(std::string_view value);
  bool set_search(std::string_view value);
  bool set_hash(std::string_view value);

  bool operator==(const Url&) const = default;

 private:
  friend class Parser;

  using PathList = std::vector<std::string>;

  std::string scheme_;
  std::string username_;
  std::string password_;
  std::optional<Host> host_;
  std::optional<std::uint16_t> port_;
  std::variant<PathList, std::string> path_;  // a list of segments, or an opaque path
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

// The API URL parser: the basic URL parser without state override. Input is UTF-8.
[[nodiscard]] std::expected<Url, ParseError> parse(std::string_view input, const Url* base = nullptr);

// The basic URL parser with a URL and a state override. The standard's plain "return" is success.
[[nodiscard]] std::expected<void, ParseError> basic_parse(std::string_view input, Url& url, State state_override);

[[nodiscard]] bool is_special_scheme(std::string_view scheme);
[[nodiscard]] std::optional<std::uint16_t> default_port(std::string_view scheme);

}  // namespace velkora::url
