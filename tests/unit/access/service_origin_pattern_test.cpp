// Compiling origin patterns, and the service origin pattern that every remote grant holds.

#include "context/service_origin_pattern.h"

#include <gtest/gtest.h>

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

TEST(ServiceOriginPattern, EachParseCompilesAnew) {
  auto first = parse_service_origin_pattern();
  auto second = parse_service_origin_pattern();
  ASSERT_TRUE(first && second);
  EXPECT_NE(&first->compiled(), &second->compiled());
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
