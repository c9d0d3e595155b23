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

// An origin pattern is one pattern string with no base address, read leniently and
// widened so that it matches every address of the origin it names.
std::expected<OriginPattern, url::pattern::Error> parse_origin_pattern(std::string_view text) {
  auto init = url::pattern::parse_constructor_string(text);
  if (!init) return std::unexpected(init.error());
  // A host name without a port means the default port, not any port.
  if (init->hostname && !init->port) init->port = "";
  // With no base address to take it from, the text must name its protocol.
  if (!init->protocol) {
    return std::unexpected(url::pattern::Error{"origin pattern \"" + std::string(text) + "\" names no protocol"});
  }
  // An unnamed search, hash or path matches anything.
  if (absent_or_empty(init->search)) init->search = "*";
  if (absent_or_empty(init->hash)) init->hash = "*";
  if (absent_or_empty(init->pathname) || *init->pathname == "/") init->pathname = "*";
  // The components still absent (user name, password) compile to "*".
  auto compiled = url::pattern::UrlPattern::create(*init);
  if (!compiled) return std::unexpected(compiled.error());
  // The pattern keeps its own copy of the text next to the compiled form.
  return OriginPattern(std::string(text), std::make_shared<const url::pattern::UrlPattern>(std::move(*compiled)));
}

std::expected<OriginPattern, url::pattern::Error> parse_service_origin_pattern() {
  return parse_origin_pattern(service_origin_pattern());
}

}  // namespace velkora::context
