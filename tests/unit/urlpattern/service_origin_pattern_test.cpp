// The service origin pattern, compiled from its text as the command-access table does.

#include <gtest/gtest.h>

#include <string>

#include "url/url.h"
#include "url/pattern/url_pattern.h"

namespace velkora::url::pattern {
namespace {

constexpr std::string_view kServiceOriginPattern = "https://app.velkora.example/*";

UrlPattern service_pattern() {
  auto pattern = UrlPattern::create(kServiceOriginPattern);
  EXPECT_TRUE(pattern.has_value()) << pattern.error().message;
  return *pattern;
}

TEST(ServiceOriginPattern, ConstructorStringNamesProtocolHostAndPathOnly) {
  auto init = parse_constructor_string(kServiceOriginPattern);
  ASSERT_TRUE(init.has_value());
  Init expected;
  expected.protocol = "https";
  expected.hostname = "app.velkora.example";
  expected.port = "";  // a host without a port means the default port
  expected.pathname = "/*";
  EXPECT_EQ(*init, expected);
}

TEST(ServiceOriginPattern, CompilesToTheDocumentedComponents) {
  const UrlPattern pattern = service_pattern();
  EXPECT_EQ(pattern.protocol(), "https");
  EXPECT_EQ(pattern.username(), "*");
  EXPECT_EQ(pattern.password(), "*");
  EXPECT_EQ(pattern.hostname(), "app.velkora.example");
  EXPECT_EQ(pattern.port(), "");
  EXPECT_EQ(pattern.pathname(), "/*");
  EXPECT_EQ(pattern.search(), "*");
  EXPECT_EQ(pattern.hash(), "*");
  EXPECT_FALSE(pattern.has_regexp_groups());
}

struct PageCase {
  const char* name;
  const char* url;
  bool matches;
};

class ServiceOriginPatternPages : public testing::TestWithParam<PageCase> {};

// The access check hands over the page's parsed URL, so the URL goes through the URL parser
// first (host lower-cased, default port dropped).
TEST_P(ServiceOriginPatternPages, MatchesParsedPageUrl) {
  const UrlPattern pattern = service_pattern();
  auto url = url::parse(GetParam().url);
  ASSERT_TRUE(url.has_value()) << GetParam().url;
  EXPECT_EQ(pattern.test(*url), GetParam().matches) << GetParam().url;
  EXPECT_EQ(pattern.test(std::string_view(GetParam().url)), GetParam().matches) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServiceOriginPatternPages,
    testing::Values(PageCase{"root", "https://app.velkora.example/", true},
                    PageCase{"no_path", "https://app.velkora.example", true},
                    PageCase{"query", "https://app.velkora.example/?q=1", true},
                    PageCase{"fragment", "https://app.velkora.example/#top", true},
                    PageCase{"app_page", "https://app.velkora.example/app?app=linux&appv=1.2.1", true},
                    PageCase{"default_port", "https://app.velkora.example:443/", true},
                    PageCase{"other_port", "https://app.velkora.example:8443/", false},
                    PageCase{"http", "http://app.velkora.example/", false},
                    PageCase{"wss", "wss://app.velkora.example/", false},
                    PageCase{"subdomain", "https://sub.app.velkora.example/", false},
                    PageCase{"host_with_prefix", "https://evilapp.velkora.example/", false},
                    PageCase{"host_as_subdomain_of_other", "https://app.velkora.example.evil.test/", false},
                    PageCase{"upper_case_host", "https://APP.Velkora.EXAMPLE/Path", true},
                    PageCase{"user_and_password", "https://user:pass@app.velkora.example/", true},
                    PageCase{"user", "https://user@app.velkora.example/", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceOriginPattern, CopiesShareOneCompiledPatternAndMatchAlike) {
  const UrlPattern original = service_pattern();
  const UrlPattern copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
  auto url = url::parse("https://app.velkora.example/settings");
  ASSERT_TRUE(url.has_value());
  EXPECT_TRUE(copy.test(*url));
  EXPECT_EQ(copy.pathname(), original.pathname());
  EXPECT_EQ(&copy.pathname(), &original.pathname());
}

TEST(ServiceOriginPattern, ExecReportsTheWildcardCaptures) {
  const UrlPattern pattern = service_pattern();
  auto url = url::parse("https://app.velkora.example/links?tab=2");
  ASSERT_TRUE(url.has_value());
  const auto result = pattern.exec(*url);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->hostname.input, "app.velkora.example");
  EXPECT_TRUE(result->hostname.groups.empty());
  ASSERT_EQ(result->pathname.groups.size(), 1u);
  EXPECT_EQ(result->pathname.groups[0], (Group{"0", "links"}));
  EXPECT_EQ(result->search.input, "tab=2");
}

}  // namespace
}  // namespace velkora::url::pattern
