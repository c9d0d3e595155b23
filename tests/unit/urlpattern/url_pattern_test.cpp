// Our own cases beside web-platform-tests: errors of the API, the tokenizer's two policies,
// named groups and input that is not well-formed UTF-8.

#include <gtest/gtest.h>

#include "url/url.h"
#include "url/pattern/tokenizer.h"
#include "url/pattern/url_pattern.h"

namespace velkora::url::pattern {
namespace {

TEST(UrlPatternCreate, RefusesBadPatterns) {
  for (const char* text : {"/relative/*", "https://example.com/:id/:id", "https://example.com/(\\d+",
                           "https://ex ample.com/", "https://example.com/(a(?R))", "https://example.com:99999/"}) {
    EXPECT_FALSE(UrlPattern::create(text).has_value()) << text;
  }
  EXPECT_FALSE(UrlPattern::create("/foo", "not a url").has_value());
}

TEST(UrlPatternCreate, RelativeStringTakesTheBaseUrl) {
  auto pattern = UrlPattern::create("../admin/*", "https://discussion.example/forum/?page=2");
  ASSERT_TRUE(pattern.has_value()) << pattern.error().message;
  EXPECT_EQ(pattern->hostname(), "discussion.example");
  EXPECT_EQ(pattern->pathname(), "/admin/*");
  EXPECT_TRUE(pattern->test("https://edd:librarian@discussion.example/admin/update?id=1"));
  EXPECT_FALSE(pattern->test("https://discussion.example/forum/admin/"));
}

TEST(UrlPatternMatch, NamedAndRegexpGroups) {
  auto pattern = UrlPattern::create("https://shop.example/products/:id(\\d+){/:rest}?");
  ASSERT_TRUE(pattern.has_value()) << pattern.error().message;
  EXPECT_TRUE(pattern->has_regexp_groups());

  const auto result = pattern->exec("https://shop.example/products/42/reviews");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->pathname.groups, (std::vector<Group>{{"id", "42"}, {"rest", "reviews"}}));

  const auto without_rest = pattern->exec("https://shop.example/products/42");
  ASSERT_TRUE(without_rest.has_value());
  EXPECT_EQ(without_rest->pathname.groups, (std::vector<Group>{{"id", "42"}, {"rest", std::nullopt}}));

  EXPECT_FALSE(pattern->test("https://shop.example/products/chair"));
}

TEST(UrlPatternMatch, InitInputIsCanonicalizedAndBadInitDoesNotMatch) {
  auto pattern = UrlPattern::create(Init{.hostname = "xn--caf-dma.com"});
  ASSERT_TRUE(pattern.has_value());
  EXPECT_TRUE(pattern->test(Init{.hostname = "café.com"}));
  // A host the URL parser refuses is no URL at all, so it matches nothing, not even "*".
  auto anything = UrlPattern::create(Init{});
  ASSERT_TRUE(anything.has_value());
  EXPECT_FALSE(anything->test(Init{.hostname = "bad host"}));
  EXPECT_FALSE(anything->test("not a url"));
}

TEST(UrlPatternInput, IllFormedUtf8IsReadAsReplacementCharacters) {
  // U+FFFD is not allowed in a host, so the pattern fails cleanly; in a path it is encoded.
  EXPECT_FALSE(UrlPattern::create("https://a\xFF"
                                  "b/")
                   .has_value());
  auto pattern = UrlPattern::create(Init{.pathname = "/\xC3"});
  ASSERT_TRUE(pattern.has_value()) << pattern.error().message;
  EXPECT_EQ(pattern->pathname(), "/%EF%BF%BD");
}

struct TokenizeCase {
  const char* input;
  const char* invalid_piece;  // the lenient tokenizer's invalid-char token
};

TEST(Tokenizer, StrictFailsWhereLenientKeepsAnInvalidChar) {
  for (const TokenizeCase& row :
       {TokenizeCase{"a\\", "\\"}, TokenizeCase{"a:", ":"}, TokenizeCase{"(a", "("}, TokenizeCase{"(?a)", "("},
        TokenizeCase{"(a(b))", "("}, TokenizeCase{"(é)", "("}, TokenizeCase{"()", "("}}) {
    EXPECT_FALSE(tokenize(row.input, TokenizePolicy::Strict).has_value()) << row.input;
    auto lenient = tokenize(row.input, TokenizePolicy::Lenient);
    ASSERT_TRUE(lenient.has_value()) << row.input;
    bool found = false;
    for (const Token& token : *lenient) {
      if (token.type == TokenType::InvalidChar) found = token.value == row.invalid_piece;
    }
    EXPECT_TRUE(found) << row.input;
    EXPECT_EQ(lenient->back().type, TokenType::End);
  }
}

TEST(Tokenizer, NamesFollowIdentifierRules) {
  auto tokens = tokenize(":café$1-x", TokenizePolicy::Strict);
  ASSERT_TRUE(tokens.has_value());
  ASSERT_GE(tokens->size(), 2u);
  EXPECT_EQ((*tokens)[0].type, TokenType::Name);
  EXPECT_EQ((*tokens)[0].value, "café$1");
  EXPECT_EQ((*tokens)[1].type, TokenType::Char);
  EXPECT_EQ((*tokens)[1].index, std::string(":café$1").size());
  EXPECT_FALSE(tokenize(":1a", TokenizePolicy::Strict).has_value());
}

}  // namespace
}  // namespace velkora::url::pattern
