#include "platform/access_seam.h"

#include <gtest/gtest.h>

#include <string>

namespace velkora::platform {
namespace {

constexpr std::string_view kHost = "app.velkora.example";

struct Case {
  std::string name;
  std::string command;
  std::string label;
  std::string page;
  bool admitted;
};

class AccessSeam : public ::testing::TestWithParam<Case> {};

TEST_P(AccessSeam, AdmitsOnlyTheTwoGrants) {
  const Case& c = GetParam();
  auto page = url::parse(c.page);
  ASSERT_TRUE(page) << c.page;
  auto outcome = interim_access_check(c.command, c.label, *page, kHost);
  if (c.admitted) {
    EXPECT_TRUE(outcome.has_value());
  } else {
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), "Command " + c.command + " not allowed by ACL");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, AccessSeam,
    ::testing::Values(
        Case{"RailOpenLink", "open_link", "rail", "velkora://localhost/rail.html", true},
        Case{"RailRailAction", "rail_action", "rail", "velkora://localhost/rail.html?x=1#top", true},
        Case{"RailNotify", "notify", "rail", "velkora://localhost/rail.html", false},
        Case{"RailOnServicePage", "open_link", "rail", "https://app.velkora.example/app", false},
        Case{"RailOtherLocalHost", "open_link", "rail", "velkora://localhost.evil/rail.html", false},
        Case{"HomeNotify", "notify", "velkora", "https://app.velkora.example/app?app=linux", true},
        Case{"HomePrint", "print_page", "velkora", "https://app.velkora.example/links", true},
        Case{"HomeSetLinks", "set_links", "velkora", "https://app.velkora.example/", true},
        Case{"HomeSetUnread", "set_unread", "velkora", "https://app.velkora.example/app", true},
        Case{"HomeDefaultPortIsNoPort", "set_unread", "velkora", "https://app.velkora.example:443/app", true},
        Case{"HomeOpenLink", "open_link", "velkora", "https://app.velkora.example/app", false},
        Case{"HomeOnLocalPage", "notify", "velkora", "velkora://localhost/index.html", false},
        Case{"HomePlainHttp", "notify", "velkora", "http://app.velkora.example/app", false},
        Case{"HomeOtherPort", "notify", "velkora", "https://app.velkora.example:8443/app", false},
        Case{"HomeOtherHost", "notify", "velkora", "https://evil.example/app", false},
        Case{"HomeSubdomain", "notify", "velkora", "https://x.app.velkora.example/app", false},
        Case{"HomeSuffixHost", "notify", "velkora", "https://app.velkora.example.evil/app", false},
        Case{"LinkViewOnService", "notify", "bm-7", "https://app.velkora.example/app", false},
        Case{"LabelCase", "notify", "Velkora", "https://app.velkora.example/app", false},
        Case{"RailLabelCase", "open_link", "Rail", "velkora://localhost/rail.html", false},
        Case{"CommandCase", "Notify", "velkora", "https://app.velkora.example/app", false},
        Case{"UnknownCommand", "notfy", "velkora", "https://app.velkora.example/app", false},
        Case{"EmptyCommand", "", "rail", "velkora://localhost/rail.html", false}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace velkora::platform
