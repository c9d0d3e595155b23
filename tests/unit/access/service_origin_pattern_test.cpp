// Compiling origin patterns, and the service origin pattern that every remote grant holds.

#include "context/service_origin_pattern.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "context/settings.h"
#include "url/url.h"

namespace velkora::context {
namespace {

TEST(ServiceOriginPattern, IsTheServiceHostOverHttpsWithEveryPath) {
  const std::string text = "https://" + std::string(service_host()) + "/*";
  EXPECT_EQ(service_origin_pattern(), text);
  auto pattern = parse_service_origin_pattern();
  ASSERT_TRUE(pattern.has_value()) << pattern.error().message;
  EXPECT_EQ(pattern->source(), text);
  const url::pattern::UrlPattern& compiled = pattern->compiled();
  EXPECT_EQ(compiled.protocol(), "https");
  EXPECT_EQ(compiled.username(), "*");
  EXPECT_EQ(compiled.password(), "*");
  EXPECT_EQ(compiled.hostname(), std::string(service_host()));
  EXPECT_EQ(compiled.port(), "");
  EXPECT_EQ(compiled.pathname(), "/*");
  EXPECT_EQ(compiled.search(), "*");
  EXPECT_EQ(compiled.hash(), "*");
}

// A page address with "{host}" in place of the service host.
struct PageCase {
  const char* name;
  const char* url;
  bool matches;
};

std::string with_service_host(std::string text) {
  const std::string marker = "{host}";
  if (auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), service_host());
  return text;
}

class ServiceOriginPatternPages : public testing::TestWithParam<PageCase> {};

// The access check hands over the page's parsed URL, so the URL goes through the URL parser
// first (host lower-cased, default port dropped); the address text matches alike.
TEST_P(ServiceOriginPatternPages, MatchesParsedPageUrl) {
  auto pattern = parse_service_origin_pattern();
  ASSERT_TRUE(pattern.has_value()) << pattern.error().message;
  const std::string text = with_service_host(GetParam().url);
  auto url = url::parse(text);
  ASSERT_TRUE(url.has_value()) << text;
  EXPECT_EQ(pattern->matches(*url), GetParam().matches) << text;
  EXPECT_EQ(pattern->compiled().test(std::string_view(text)), GetParam().matches) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServiceOriginPatternPages,
    testing::Values(PageCase{"root", "https://{host}/", true}, PageCase{"no_path", "https://{host}", true},
                    PageCase{"query", "https://{host}/?q=1", true}, PageCase{"fragment", "https://{host}/#top", true},
                    PageCase{"app_page", "https://{host}/app?app=linux&appv=1.2.1", true},
                    PageCase{"default_port", "https://{host}:443/", true},
                    PageCase{"other_port", "https://{host}:8443/", false}, PageCase{"http", "http://{host}/", false},
                    PageCase{"wss", "wss://{host}/", false}, PageCase{"subdomain", "https://sub.{host}/", false},
                    PageCase{"host_with_prefix", "https://evil{host}/", false},
                    PageCase{"host_as_subdomain_of_other", "https://{host}.evil.test/", false},
                    PageCase{"user_and_password", "https://user:pass@{host}/", true},
                    PageCase{"user", "https://user@{host}/", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceOriginPattern, MatchesTheHostInAnyCase) {
  auto pattern = parse_service_origin_pattern();
  ASSERT_TRUE(pattern.has_value()) << pattern.error().message;
  std::string host(service_host());
  for (std::size_t i = 0; i < host.size(); i += 2) host[i] = static_cast<char>(std::toupper(host[i]));
  auto url = url::parse("https://" + host + "/Path");
  ASSERT_TRUE(url.has_value());
  EXPECT_TRUE(pattern->matches(*url)) << url->href();
}

TEST(ServiceOriginPattern, ExecReportsTheWildcardCaptures) {
  auto pattern = parse_service_origin_pattern();
  ASSERT_TRUE(pattern.has_value()) << pattern.error().message;
  auto url = url::parse(with_service_host("https://{host}/links?tab=2"));
  ASSERT_TRUE(url.has_value());
  const auto result = pattern->compiled().exec(*url);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->hostname.input, service_host());
  EXPECT_TRUE(result->hostname.groups.empty());
  ASSERT_EQ(result->pathname.groups.size(), 1u);
  EXPECT_EQ(result->pathname.groups[0], (url::pattern::Group{"0", "links"}));
  EXPECT_EQ(result->search.input, "tab=2");
}

struct PatternCase {
  const char* name;
  const char* text;
  std::optional<std::vector<std::string>> components;  // protocol ... hash; none for an error
  const char* page = nullptr;
  bool page_matches = false;
};

class OriginPatternText : public testing::TestWithParam<PatternCase> {};

TEST_P(OriginPatternText, CompilesWithItsAdjustmentsOrFails) {
  const PatternCase& c = GetParam();
  auto pattern = parse_origin_pattern(c.text);
  if (!c.components) {
    EXPECT_FALSE(pattern.has_value());
    return;
  }
  ASSERT_TRUE(pattern.has_value()) << pattern.error().message;
  const url::pattern::UrlPattern& p = pattern->compiled();
  EXPECT_EQ((std::vector<std::string>{p.protocol(), p.username(), p.password(), p.hostname(), p.port(), p.pathname(),
                                      p.search(), p.hash()}),
            *c.components);
  if (c.page) {
    auto page = url::parse(c.page);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(pattern->matches(*page), c.page_matches) << c.page;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OriginPatternText,
    testing::Values(
        // A path of "/" (or none) matches every path; an empty search or hash matches anything.
        PatternCase{"root_path_matches_all", "https://h.example/",
                    std::vector<std::string>{"https", "*", "*", "h.example", "", "*", "*", "*"},
                    "https://h.example/deep/page?x#y", true},
        PatternCase{"no_path_matches_all", "https://h.example",
                    std::vector<std::string>{"https", "*", "*", "h.example", "", "*", "*", "*"}, "https://h.example/a",
                    true},
        PatternCase{"empty_search_and_hash", "https://h.example/a?#",
                    std::vector<std::string>{"https", "*", "*", "h.example", "", "/a", "*", "*"},
                    "https://h.example/a?q=1#f", true},
        PatternCase{"named_path_kept", "https://h.example/a/*",
                    std::vector<std::string>{"https", "*", "*", "h.example", "", "/a/*", "*", "*"},
                    "https://h.example/b", false},
        PatternCase{"named_port_kept", "https://h.example:8443/*",
                    std::vector<std::string>{"https", "*", "*", "h.example", "8443", "/*", "*", "*"},
                    "https://h.example/", false},
        PatternCase{"named_search_kept", "https://h.example/a?tab=1",
                    std::vector<std::string>{"https", "*", "*", "h.example", "", "/a", "tab=1", "*"},
                    "https://h.example/a?tab=2", false},
        // Errors: no protocol and no base URL to take one from; a malformed group.
        PatternCase{"relative_text", "/app/*", std::nullopt},
        PatternCase{"host_without_protocol", "//h.example/*", std::nullopt},
        PatternCase{"unbalanced_group", "https://h.example/(", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velkora::context
