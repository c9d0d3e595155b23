/*
 * Builds URL patterns and matches URLs against them. Creation turns a constructor string or an
 * Init into scalar value strings, processes it, fills absent components with "*", drops a special
 * scheme's default port, and compiles eight Components. The canonicalizer and options for each
 * Component are chosen per component. The compiled set is held behind a shared pointer to const.
 * Every test or exec first reduces its input (a parsed URL, a string or an Init) to eight strings
 * through match_input; test then uses the short-circuiting matches, while exec uses match, which
 * collects each component's result.
 */
#include "url/pattern/url_pattern.h"

#include "url/pattern/canonicalize.h"
#include "url/pattern/unicode.h"

namespace velkora::url::pattern {
namespace {

// Absent members stay absent so that step 5 can later fill exactly those with "*"; a present empty
// string is converted and kept as an empty pattern.
[[nodiscard]] Init to_scalar_values(const Init& init) {
  const auto convert = [](const std::optional<std::string>& member) -> std::optional<std::string> {
    if (!member) return std::nullopt;
    return to_scalar_value_string(*member);
  };
  return Init{convert(init.protocol), convert(init.username), convert(init.password),
              convert(init.hostname), convert(init.port),     convert(init.pathname),
              convert(init.search),   convert(init.hash),     convert(init.base_url)};
}

}  // namespace

std::expected<UrlPattern, Error> UrlPattern::create(std::string_view input, std::optional<std::string_view> base_url,
                                                    Options options) {
  // 2.1. Set init to the result of running parse a constructor string given input.
  auto init = parse_constructor_string(input);
  // Constructor-string parse errors are passed to the caller unchanged.
  if (!init) return std::unexpected(init.error());
  // 2.2. Without a base URL the string must name its protocol.
  if (!base_url && !init->protocol) {
    // For example, "/books/:id" with no base URL names no protocol and fails here.
    return std::unexpected(
        Error{"Invalid pattern: \"" + std::string(input) + "\" is relative and there is no base URL"});
  }
  // 2.3. If baseURL is not null, set init["baseURL"] to baseURL.
  if (base_url) init->base_url = to_scalar_value_string(*base_url);
  // The Init overload does all remaining processing and compilation, so both entry points behave
  // the same from here on.
  return create(*init, options);
}

std::expected<UrlPattern, Error> UrlPattern::create(const Init& input, Options options) {
  // 4. Let processedInit be the result of process a URLPatternInit given init, "pattern" and nulls.
  auto processed_init = process_init(to_scalar_values(input), InitType::Pattern, Init{});
  if (!processed_init) return std::unexpected(processed_init.error());

  // 5. A component that is still absent matches anything.
  for (std::optional<std::string>* member :
       {&processed_init->protocol, &processed_init->username, &processed_init->password, &processed_init->hostname,
        &processed_init->port, &processed_init->pathname, &processed_init->search, &processed_init->hash}) {
    if (!*member) *member = "*";
  }

  // 6. A special scheme's default port is the same as no port.
  if (url::is_special_scheme(*processed_init->protocol)) {
    const auto port = url::default_port(*processed_init->protocol);
    if (port && *processed_init->port == std::to_string(*port)) processed_init->port = "";
  }

  // 7-13. Compile the protocol, username, password, hostname and port components.
  auto protocol = Component::compile(*processed_init->protocol, canonicalize_protocol, default_options());
  if (!protocol) return std::unexpected(protocol.error());
  auto username = Component::compile(*processed_init->username, canonicalize_username, default_options());
  if (!username) return std::unexpected(username.error());
  auto password = Component::compile(*processed_init->password, canonicalize_password, default_options());
  if (!password) return std::unexpected(password.error());
  auto hostname =
      Component::compile(*processed_init->hostname,
                         hostname_pattern_is_an_ipv6_address(*processed_init->hostname) ? canonicalize_ipv6_hostname
                                                                                        : canonicalize_hostname,
                         hostname_options());
  if (!hostname) return std::unexpected(hostname.error());
  // The lambda adapts canonicalize_port to the one-argument form that Component::compile is given
  // here.
  auto port = Component::compile(
      *processed_init->port, [](std::string_view value) { return canonicalize_port(value); }, default_options());
  if (!port) return std::unexpected(port.error());

  // 14. Let compileOptions be the default options with ignore case from the options.
  PatternOptions compile_options = default_options();
  compile_options.ignore_case = options.ignore_case;

  // 15-16. A protocol that can be special takes hierarchical pathnames; otherwise opaque ones.
  std::expected<Component, Error> pathname = std::unexpected(Error{});
  // This test reads the compiled protocol component, so the protocol must compile before the
  // pathname options can be chosen.
  if (protocol_component_matches_a_special_scheme(*protocol)) {
    PatternOptions path_compile_options = pathname_options();
    path_compile_options.ignore_case = options.ignore_case;
    pathname = Component::compile(*processed_init->pathname, canonicalize_pathname, path_compile_options);
  } else {
    pathname = Component::compile(*processed_init->pathname, canonicalize_opaque_pathname, compile_options);
  }
  if (!pathname) return std::unexpected(pathname.error());

  // 17-18. The search and hash components.
  auto search = Component::compile(*processed_init->search, canonicalize_search, compile_options);
  if (!search) return std::unexpected(search.error());
  auto hash = Component::compile(*processed_init->hash, canonicalize_hash, compile_options);
  if (!hash) return std::unexpected(hash.error());

  // 19. Return urlPattern.
  return UrlPattern(std::make_shared<const Components>(
      Components{std::move(*protocol), std::move(*username), std::move(*password), std::move(*hostname),
                 std::move(*port), std::move(*pathname), std::move(*search), std::move(*hash)}));
}

bool UrlPattern::has_regexp_groups() const {
  const Components& c = *components_;
  return c.protocol.has_regexp_groups() || c.username.has_regexp_groups() || c.password.has_regexp_groups() ||
         c.hostname.has_regexp_groups() || c.port.has_regexp_groups() || c.pathname.has_regexp_groups() ||
         c.search.has_regexp_groups() || c.hash.has_regexp_groups();
}

// https://urlpattern.spec.whatwg.org/#url-pattern-match (steps 11.3-11.10: a URL)
std::optional<UrlPattern::MatchInput> UrlPattern::match_input(const url::Url& url) {
  // This overload always produces a value: an absent host, query or fragment becomes "", and a
  // null port becomes "" rather than a number.
  const auto port = url.port();
  return MatchInput{url.scheme(),
                    url.username(),
                    url.password(),
                    url.host().value_or(""),
                    port ? std::to_string(*port) : std::string(),
                    url.path(),
                    url.query().value_or(""),
                    url.fragment().value_or("")};
}

// https://urlpattern.spec.whatwg.org/#url-pattern-match (steps 11.2: a string, parsed first)
std::optional<UrlPattern::MatchInput> UrlPattern::match_input(std::string_view input,
                                                              std::optional<std::string_view> base_url) {
  std::optional<url::Url> base;
  if (base_url) {
    // An unparsable base URL or input gives no match input, so test returns false and exec returns
    // nullopt rather than an error.
    auto parsed_base = url::parse(to_scalar_value_string(*base_url));
    if (!parsed_base) return std::nullopt;
    base = std::move(*parsed_base);
  }
  auto url = url::parse(to_scalar_value_string(input), base ? &*base : nullptr);
  if (!url) return std::nullopt;
  return match_input(*url);
}

// https://urlpattern.spec.whatwg.org/#url-pattern-match (step 10: a URLPatternInit)
std::optional<UrlPattern::MatchInput> UrlPattern::match_input(const Init& input) {
  // 10.2. Process the init as a URL, from empty strings; a failure means no match.
  const Init empty{"", "", "", "", "", "", "", "", std::nullopt};
  // The empty-string defaults mean every component ends up present after a successful
  // process_init, so each move below dereferences a filled member.
  auto apply_result = process_init(to_scalar_values(input), InitType::Url, empty);
  if (!apply_result) return std::nullopt;
  return MatchInput{std::move(*apply_result->protocol), std::move(*apply_result->username),
                    std::move(*apply_result->password), std::move(*apply_result->hostname),
                    std::move(*apply_result->port),     std::move(*apply_result->pathname),
                    std::move(*apply_result->search),   std::move(*apply_result->hash)};
}

bool UrlPattern::matches(const MatchInput& input) const {
  const Components& c = *components_;
  // Stops at the first component that fails, doing less work than match, which needs every result.
  return c.protocol.matches(input.protocol) && c.username.matches(input.username) &&
         c.password.matches(input.password) && c.hostname.matches(input.hostname) && c.port.matches(input.port) &&
         c.pathname.matches(input.pathname) && c.search.matches(input.search) && c.hash.matches(input.hash);
}

// https://urlpattern.spec.whatwg.org/#url-pattern-match (steps 12-22)
std::optional<Result> UrlPattern::match(const MatchInput& input) const {
  // All eight components run before the check, since a successful result must carry each
  // component's groups.
  const Components& c = *components_;
  auto protocol = c.protocol.exec(input.protocol);
  auto username = c.username.exec(input.username);
  auto password = c.password.exec(input.password);
  auto hostname = c.hostname.exec(input.hostname);
  auto port = c.port.exec(input.port);
  auto pathname = c.pathname.exec(input.pathname);
  auto search = c.search.exec(input.search);
  auto hash = c.hash.exec(input.hash);
  if (!protocol || !username || !password || !hostname || !port || !pathname || !search || !hash) return std::nullopt;
  return Result{std::move(*protocol), std::move(*username), std::move(*password), std::move(*hostname),
                std::move(*port),     std::move(*pathname), std::move(*search),   std::move(*hash)};
}

bool UrlPattern::test(const url::Url& url) const {
  const auto input = match_input(url);
  // A URL always yields match input, so the result depends on matches alone.
  return input && matches(*input);
}

bool UrlPattern::test(std::string_view input, std::optional<std::string_view> base_url) const {
  const auto match_values = match_input(input, base_url);
  // False both when the string is not a URL and when a component fails.
  return match_values && matches(*match_values);
}

bool UrlPattern::test(const Init& input) const {
  const auto match_values = match_input(input);
  // An Init that process_init rejects counts as a non-match.
  return match_values && matches(*match_values);
}

std::optional<Result> UrlPattern::exec(const url::Url& url) const {
  const auto input = match_input(url);
  // Kept as a check for the optional even though a URL always yields input.
  if (!input) return std::nullopt;
  return match(*input);
}

std::optional<Result> UrlPattern::exec(std::string_view input, std::optional<std::string_view> base_url) const {
  const auto match_values = match_input(input, base_url);
  // A string that does not parse, alone or against base_url, gives nullopt just like a failed
  // match.
  if (!match_values) return std::nullopt;
  return match(*match_values);
}

std::optional<Result> UrlPattern::exec(const Init& input) const {
  const auto match_values = match_input(input);
  // An Init that fails processing gives nullopt before any component runs.
  if (!match_values) return std::nullopt;
  return match(*match_values);
}

}  // namespace velkora::url::pattern
