// The bridge's access check over the built context: which view, on which page, may call what.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "context/app_context.h"
#include "context/settings.h"
#include "platform/access_control.h"
#include "url/url.h"

namespace velkora::context {
namespace {

struct AccessCase {
  std::string name;
  std::string command;
  std::string view;
  std::string page;
  bool passes;
  std::string window = "main";
};

std::string service(std::string_view rest) { return "https://" + std::string(service_host()) + std::string(rest); }

std::string upper_case(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

const std::string kRailPage = "velkora://localhost/rail.html";
const std::string kHomePage = service("/app?app=linux&appv=1.2.1");

std::vector<AccessCase> access_cases() {
  std::vector<AccessCase> cases = {
      // The rail page.
      {"rail_open_link", "open_link", "rail", kRailPage, true},
      {"rail_rail_action", "rail_action", "rail", kRailPage, true},
      {"rail_notify", "notify", "rail", kRailPage, false},
      {"rail_on_other_local_host", "open_link", "rail", "velkora://elsewhere/rail.html", false},
      {"rail_on_service_page", "open_link", "rail", kHomePage, false},
      // The home view on the service's application page.
      {"home_notify", "notify", "velkora", kHomePage, true},
      {"home_print_page", "print_page", "velkora", kHomePage, true},
      {"home_set_links", "set_links", "velkora", kHomePage, true},
      {"home_set_unread", "set_unread", "velkora", kHomePage, true},
      {"home_notification_show", "notification.show", "velkora", kHomePage, true},
      {"home_window_title", "window.title", "velkora", kHomePage, true},
      {"home_open_link", "open_link", "velkora", kHomePage, false},
      {"home_window_close", "window.close", "velkora", kHomePage, false},
      // The home view on pages that are not the service's.
      {"home_local_notify", "notify", "velkora", "velkora://localhost/index.html", false},
      {"home_local_set_links", "set_links", "velkora", "velkora://localhost/", false},
      {"home_other_host", "notify", "velkora", "https://contoh.example/app", false},
      {"home_http", "set_unread", "velkora", "http://" + std::string(service_host()) + "/app", false},
      {"home_port_8443", "notify", "velkora", service(":8443/app"), false},
      {"home_subdomain", "notify", "velkora", "https://sub." + std::string(service_host()) + "/", false},
      {"home_host_ending_in_service_host", "notify", "velkora", "https://evil" + std::string(service_host()) + "/",
       false},
      // Spellings of the service's pages that still are its pages.
      {"home_port_443", "notify", "velkora", service(":443/app"), true},
      {"home_upper_case_host", "set_links", "velkora", "https://" + upper_case(service_host()) + "/app", true},
      {"home_user_and_password", "notify", "velkora", "https://user:secret@" + std::string(service_host()) + "/", true},
      {"home_query_and_fragment", "print_page", "velkora", service("/?tab=1#top"), true},
      {"home_root_without_path", "set_unread", "velkora", service(""), true},
      // Other views and labels.
      {"link_view_on_service_page", "notify", "bm-7", kHomePage, false},
      {"link_view_in_window_named_like_home", "notify", "bm-7", kHomePage, false, "velkora"},
      {"rail_label_case", "open_link", "Rail", kRailPage, false},
      {"home_label_case", "notify", "Velkora", kHomePage, false},
      // Keys that nothing grants.
      {"misspelt_command", "notfy", "velkora", kHomePage, false},
      {"empty_command", "", "velkora", kHomePage, false},
  };
  // No page may use the opener or autostart.
  for (const char* command : {"opener.open_url", "opener.open_path", "opener.reveal_item_in_dir", "autostart.enable",
                              "autostart.disable", "autostart.is_enabled"}) {
    for (const auto& [who, view, page] :
         {std::tuple{"home", "velkora", kHomePage}, std::tuple{"rail", "rail", kRailPage},
          std::tuple{"link", "bm-7", kHomePage}}) {
      std::string name = std::string(who) + "_" + command;
      std::ranges::replace(name, '.', '_');
      cases.push_back({name, command, view, page, false});
    }
  }
  return cases;
}

class AccessCheck : public testing::TestWithParam<AccessCase> {
 protected:
  static const platform::AccessControl& access() {
    static const std::unique_ptr<AppContext> context = build_app_context(context::embedded_assets());
    return context->access();
  }
};

TEST_P(AccessCheck, AdmitsOrRejectsNamingTheKeyAsSent) {
  const AccessCase& c = GetParam();
  const auto page = url::parse(c.page);
  ASSERT_TRUE(page.has_value()) << c.page;
  const auto outcome = access().check({c.command, c.view, c.window, *page});
  if (c.passes) {
    EXPECT_TRUE(outcome.has_value()) << outcome.error();
  } else {
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), "Command " + c.command + " not allowed by ACL");
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, AccessCheck, testing::ValuesIn(access_cases()),
                         [](const auto& info) { return info.param.name; });

// Only the views some grant names get a bridge; the window "main" names nothing by itself.
TEST(AccessViews, NamesOnlyTheViewsSomeGrantCovers) {
  const std::unique_ptr<AppContext> context = build_app_context(context::embedded_assets());
  const platform::AccessControl& access = context->access();
  EXPECT_TRUE(access.names_view("velkora", "main"));
  EXPECT_TRUE(access.names_view("rail", "main"));
  for (const char* label : {"bm-7", "bm-9007199254740993", "Rail", "VELKORA", "main", ""}) {
    EXPECT_FALSE(access.names_view(label, "main")) << label;
  }
}

}  // namespace
}  // namespace velkora::context
