// The ECMAScript ("v" flag) regular expressions behind components, as PCRE2 runs them.

#include <gtest/gtest.h>

#include "url/pattern/regexp.h"

namespace velkora::url::pattern {
namespace {

TEST(Regexp, RefusesWhatEcmaScriptRefusesEvenWherePcre2WouldAccept) {
  for (const char* source : {"(?R)",        "\\H",
                             "a++",         "a{2,1}",
                             "a**",         "]",
                             "}",           "{",
                             "a{",          "(?i:a)",
                             "(?P<n>a)",    "\\k<missing>",
                             "\\2(a)",      "(?<n>a)(?<n>b)",
                             "\\m",         "\\-",
                             "\\00",        "[a-]",
                             "[z-a]",       "[a-z&&b]",
                             "[a-z--b]",    "[[a]&&&[b]]",
                             "[(]",         "[a|b]",
                             "[\\q{ab}]",   "(?=a)*",
                             "(?<=a)+",     "^*",
                             "\\b+",        "\\x4",
                             "\\u{110000}", "\\cZ\\c1",
                             "(",           "a)"}) {
    EXPECT_FALSE(Regexp::create(source, Regexp::IgnoreCase::No).has_value()) << source;
  }
}

struct MatchCase {
  const char* source;
  const char* subject;
  bool matches;
};

TEST(Regexp, MatchesWithEcmaScriptMeaning) {
  for (const MatchCase& row : {
           MatchCase{"^a$", "a\n", false},           // "$" is the end of input
           MatchCase{"^.$", "\r", false},            // "." stops at line terminators
           MatchCase{"^.$", "\xE2\x80\xA8", false},  // U+2028
           MatchCase{"^.$", "\xC3\xA9", true},       // one code point, two bytes
           MatchCase{"^\\d$", "\xD9\xA3", false},    // Arabic-Indic three is no \d
           MatchCase{"^\\w$", "\xC3\xA9", false},
           MatchCase{"^\\s$", "\xE3\x80\x80", true},  // U+3000
           MatchCase{"^a\\b", "a\xC3\xA9", true},     // "é" is no word character
           MatchCase{"^[\\w--\\d]+$", "ab_", true},
           MatchCase{"^[\\w--\\d]+$", "a1", false},
           MatchCase{"^[[a-z]&&[^aeiou]]+$", "xyz", true},
           MatchCase{"^[[a-z]&&[^aeiou]]+$", "xaz", false},
           MatchCase{"^[^[a-c][x-z]]$", "d", true},
           MatchCase{"^[^[a-c][x-z]]$", "y", false},
           MatchCase{"^[\\p{L}--[a-z]]$", "A", true},
           MatchCase{"^[\\p{L}--[a-z]]$", "q", false},
           MatchCase{"^[^]$", "\n", true},
           MatchCase{"^[]$", "", false},
           MatchCase{"^\\u{1F6B2}\\uD83D\\uDEB2$", "\xF0\x9F\x9A\xB2\xF0\x9F\x9A\xB2", true},
           MatchCase{"^(?<x>a)\\k<x>$", "aa", true},
           MatchCase{"^\\1(a)$", "a", true},  // a forward reference matches the empty string
           MatchCase{"^a{2,3}?$", "aaa", true},
           MatchCase{"^\\/\\.$", "/.", true},
           MatchCase{"^[a&&a]$", "a", true},
           MatchCase{"^[a--a]$", "a", false},
       }) {
    auto regexp = Regexp::create(row.source, Regexp::IgnoreCase::No);
    ASSERT_TRUE(regexp.has_value()) << row.source << ": " << regexp.error().message;
    EXPECT_EQ(regexp->test(row.subject), row.matches) << row.source << " on " << row.subject;
  }
}

TEST(Regexp, IgnoreCaseFoldsUnicode) {
  auto regexp = Regexp::create("^stra\\u00DFe[a-z]$", Regexp::IgnoreCase::Yes);
  ASSERT_TRUE(regexp.has_value());
  EXPECT_TRUE(
      regexp->test("STRA\xC3\x9F"
                   "EQ"));
  EXPECT_FALSE(regexp->test("STRASSEQ"));  // simple case folding, as ECMAScript
}

TEST(Regexp, ExecGivesUndefinedForGroupsThatDidNotTakePart) {
  auto regexp = Regexp::create("^(a)?(b)$", Regexp::IgnoreCase::No);
  ASSERT_TRUE(regexp.has_value());
  const auto captures = regexp->exec("b");
  ASSERT_TRUE(captures.has_value());
  EXPECT_EQ(*captures, (Regexp::Captures{std::nullopt, "b"}));
  EXPECT_FALSE(regexp->exec("c").has_value());
}

}  // namespace
}  // namespace velkora::url::pattern
