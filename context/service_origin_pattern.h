#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "url/url.h"
#include "url/pattern/error.h"
#include "url/pattern/url_pattern.h"

namespace velkora::context {

// A remote grant's origin: its pattern text and the pattern compiled from it. Copies share
// the compiled pattern; matching reads nothing else.
class OriginPattern {
 public:
  OriginPattern(std::string source, std::shared_ptr<const url::pattern::UrlPattern> compiled)
      : source_(std::move(source)), compiled_(std::move(compiled)) {}

  [[nodiscard]] const std::string& source() const { return source_; }
  [[nodiscard]] const url::pattern::UrlPattern& compiled() const { return *compiled_; }

  // True when all eight components of the page's URL match.
  [[nodiscard]] bool matches(const url::Url& page) const { return compiled_->test(page); }

 private:
  std::string source_;
  std::shared_ptr<const url::pattern::UrlPattern> compiled_;
};

// "https://" + service host + "/*".
[[nodiscard]] std::string service_origin_pattern();

// Compiles a constructor string into an origin pattern: the URL Pattern standard's parse,
// then a host without a port means the default port, a missing protocol is an error, and an
// absent or empty search or hash, or a path name absent, empty or "/", matches anything.
[[nodiscard]] std::expected<OriginPattern, url::pattern::Error> parse_origin_pattern(std::string_view text);

// parse_origin_pattern of service_origin_pattern(), compiled anew on every call.
[[nodiscard]] std::expected<OriginPattern, url::pattern::Error> parse_service_origin_pattern();

}  // namespace velkora::context
