// Label globs of the capabilities.

#include <gtest/gtest.h>

#include "platform/glob.h"

namespace velkora::platform {
namespace {

struct GlobCase {
  const char* pattern;
  const char* text;
  bool matches;
};

TEST(Glob, MatchesWholeTextCaseSensitively) {
  for (const GlobCase& row : {
           GlobCase{"rail", "rail", true},
           GlobCase{"rail", "Rail", false},
           GlobCase{"rail", "rail ", false},
           GlobCase{"rail", "rai", false},
           GlobCase{"rail", "bm-7", false},
           GlobCase{"velkora", "velkora", true},
           GlobCase{"velkora", "velkora2", false},
           GlobCase{"velkora", "VELKORA", false},
           GlobCase{"velkora", "bm-7", false},
           GlobCase{"velkora", "", false},
           GlobCase{"bm-*", "bm-7", true},
           GlobCase{"bm-*", "bm-", true},
           GlobCase{"bm-*", "xbm-7", false},
           GlobCase{"*", "", true},
           GlobCase{"*a*b", "xxaYYb", true},
           GlobCase{"*a*b", "xxaYYbc", false},
           GlobCase{"a*b*c", "abbbc", true},
           GlobCase{"?", "\xC3\xA9", true},
           // A byte that starts no well-formed sequence stands for itself.
           GlobCase{"?", "\xFF", true},
           GlobCase{"??", "\xE2\x82", true},
           GlobCase{"?", "\xE2\x82", false},
           GlobCase{"\xE2?", "\xE2\x82", true},
           GlobCase{"b?-7", "bm-7", true},
           GlobCase{"b?-7", "b-7", false},
           GlobCase{"bm-[0-9]", "bm-7", true},
           GlobCase{"bm-[0-9]", "bm-x", false},
           GlobCase{"bm-[!0-9]", "bm-x", true},
           GlobCase{"bm-[^0-9]", "bm-7", false},
           GlobCase{"[]a]", "]", true},
           GlobCase{"[a-]", "-", true},
           GlobCase{"\\*", "*", true},
           GlobCase{"\\*", "a", false},
           GlobCase{"a\\?", "a?", true},
           GlobCase{"a\\?", "ab", false},
       }) {
    auto glob = Glob::compile(row.pattern);
    ASSERT_TRUE(glob.has_value()) << row.pattern;
    EXPECT_EQ(glob->matches(row.text), row.matches) << row.pattern << " on \"" << row.text << "\"";
  }
}

TEST(Glob, RefusesMalformedPatterns) {
  for (const char* pattern : {"bm-[0-9", "abc\\", "[z-a]", "["}) {
    EXPECT_FALSE(Glob::compile(pattern).has_value()) << pattern;
  }
}

}  // namespace
}  // namespace velkora::platform
