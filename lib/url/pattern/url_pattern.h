#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "url/url.h"
#include "url/pattern/component.h"
#include "url/pattern/constructor_string_parser.h"
#include "url/pattern/error.h"
#include "url/pattern/init.h"

namespace velkora::url::pattern {

// https://urlpattern.spec.whatwg.org/#dictdef-urlpatternoptions
struct Options {
  bool ignore_case = false;
};

// https://urlpattern.spec.whatwg.org/#dictdef-urlpatternresult
struct Result {
  ComponentResult protocol, username, password, hostname, port, pathname, search, hash;
};

// https://urlpattern.spec.whatwg.org/#url-pattern
// Immutable once created. Copies share one compiled pattern, and matching may run on several
// threads at once.
class UrlPattern {
 public:
  // https://urlpattern.spec.whatwg.org/#url-pattern-create
  // From a constructor string, resolved against `base_url` when one is given.
  [[nodiscard]] static std::expected<UrlPattern, Error> create(std::string_view input,
                                                               std::optional<std::string_view> base_url = {},
                                                               Options options = {});
  // From a URLPatternInit (its base_url member is the base URL).
  [[nodiscard]] static std::expected<UrlPattern, Error> create(const Init& init, Options options = {});

  // https://urlpattern.spec.whatwg.org/#dom-urlpattern-test
  // True when all eight components match.
  [[nodiscard]] bool test(const url::Url& url) const;
  [[nodiscard]] bool test(std::string_view input, std::optional<std::string_view> base_url = {}) const;
  [[nodiscard]] bool test(const Init& input) const;

  // https://urlpattern.spec.whatwg.org/#url-pattern-match
  // nullopt when the input does not match, or is not a URL.
  [[nodiscard]] std::optional<Result> exec(const url::Url& url) const;
  [[nodiscard]] std::optional<Result> exec(std::string_view input, std::optional<std::string_view> base_url = {}) const;
  [[nodiscard]] std::optional<Result> exec(const Init& input) const;

  // The normalized pattern string of each component.
  [[nodiscard]] const std::string& protocol() const { return components_->protocol.pattern_string(); }
  [[nodiscard]] const std::string& username() const { return components_->username.pattern_string(); }
  [[nodiscard]] const std::string& password() const { return components_->password.pattern_string(); }
  [[nodiscard]] const std::string& hostname() const { return components_->hostname.pattern_string(); }
  [[nodiscard]] const std::string& port() const { return components_->port.pattern_string(); }
  [[nodiscard]] const std::string& pathname() const { return components_->pathname.pattern_string(); }
  [[nodiscard]] const std::string& search() const { return components_->search.pattern_string(); }
  [[nodiscard]] const std::string& hash() const { return components_->hash.pattern_string(); }

  // https://urlpattern.spec.whatwg.org/#url-pattern-has-regexp-groups
  [[nodiscard]] bool has_regexp_groups() const;

 private:
  struct Components {
    Component protocol, username, password, hostname, port, pathname, search, hash;
  };

  // The eight strings that one match tests.
  struct MatchInput {
    std::string protocol, username, password, hostname, port, pathname, search, hash;
  };

  explicit UrlPattern(std::shared_ptr<const Components> components) : components_(std::move(components)) {}

  [[nodiscard]] static std::optional<MatchInput> match_input(const url::Url& url);
  [[nodiscard]] static std::optional<MatchInput> match_input(std::string_view input,
                                                             std::optional<std::string_view> base_url);
  [[nodiscard]] static std::optional<MatchInput> match_input(const Init& input);
  [[nodiscard]] bool matches(const MatchInput& input) const;
  [[nodiscard]] std::optional<Result> match(const MatchInput& input) const;

  std::shared_ptr<const Components> components_;
};

}  // namespace velkora::url::pattern
