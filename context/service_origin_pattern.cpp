#include "context/service_origin_pattern.h"

#include "context/settings.h"
#include "url/pattern/constructor_string_parser.h"
#include "url/pattern/init.h"

namespace velkora::context {
namespace {

[[nodiscard]] bool absent_or_empty(const std::optional<std::string>& component) {
  return !component || component->empty();
}

}  // namespace

std::string service_origin_pattern() { return "https://" + std::string(service_host()) + "/*"; }

// https://urlpattern.spec.whatwg.org/#parse-a-constructor-string
// https://urlpattern.spec.whatwg.org/#url-pattern-create
std::expected<OriginPattern, url::pattern::Error> parse_origin_pattern(std::string_view text) {
  // 1. Tokenize leniently and parse as a constructor string; there is no base URL.
  auto init = url::pattern::parse_constructor_string(text);
  if (!init) return std::unexpected(init.error());
  // 2. A host name without a port means the default port.
  if (init->hostname && !init->port) init->port = "";
  // 3. Without a base URL the text must name its protocol.
  if (!init->protocol) {
    return std::unexpected(url::pattern::Error{"origin pattern \"" + std::string(text) + "\" names no protocol"});
  }
  // 4. An unnamed search, hash or path matches anything.
  if (absent_or_empty(init->search)) init->search = "*";
  if (absent_or_empty(init->hash)) init->hash = "*";
  if (absent_or_empty(init->pathname) || *init->pathname == "/") init->pathname = "*";
  // 5. Compile; the components still absent (user name, password) become "*".
  auto compiled = url::pattern::UrlPattern::create(*init);
  if (!compiled) return std::unexpected(compiled.error());
  // 6. The text, copied, with the compiled pattern.
  return OriginPattern(std::string(text), std::make_shared<const url::pattern::UrlPattern>(std::move(*compiled)));
}

std::expected<OriginPattern, url::pattern::Error> parse_service_origin_pattern() {
  return parse_origin_pattern(service_origin_pattern());
}

}  // namespace velkora::context
