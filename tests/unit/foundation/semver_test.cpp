#include <gtest/gtest.h>

#include "platform/semver.h"

namespace velkora::platform {
namespace {

TEST(SemVer, ParsesAndRendersUnchanged) {
  for (std::string_view text :
       {"1.2.1", "2.0.0-rc.1+7", "0.0.0", "1.0.0-alpha.beta", "1.0.0+build.5", "18446744073709551615.0.1"}) {
    auto version = parse_semver(text);
    ASSERT_TRUE(version) << text;
    EXPECT_EQ(version->to_string(), text);
  }
  auto v = parse_semver("2.0.0-rc.1+7");
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, (SemVer{2, 0, 0, "rc.1", "7"}));
  EXPECT_EQ(*parse_semver("1.2.1"), (SemVer{1, 2, 1, "", ""}));
}

TEST(SemVer, RefusesAnythingElse) {
  for (std::string_view text : {"", "1", "1.2", "1.2.3.4", "v1.2.3", " 1.2.3", "1.2.3 ", "01.2.3", "1.2.x", "1.2.3-",
                                "1.2.3+", "1.2.3-a..b", "1.2.3-01", "18446744073709551616.0.0", "1.2.3-a_b"}) {
    EXPECT_FALSE(parse_semver(text)) << text;
  }
}

}  // namespace
}  // namespace velkora::platform
