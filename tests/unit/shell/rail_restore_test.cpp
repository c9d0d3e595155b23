/*
 * Tests what the rail page is sent when its page is restored. The stored links are rendered first,
 * then one badge call per remembered badge, then the active mark. An app with nothing stored gets
 * an empty list and the home mark.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "src/main/set_links.h"
#include "src/main/title_badges.h"
#include "src/main/views.h"

namespace velkora::shell {
namespace {

using testing::link;
using testing::started_app;

// A rail page loaded anew gets the links, every badge it had and the mark, in that order.
TEST(RailRestore, ReloadedRailGetsLinksBadgesAndMarkAgain) {
  auto app = started_app();
  set_links(*app, {link(7), link(-5, "browser")});
  ASSERT_TRUE(app->invoke("velkora", "set_unread", {{"n", 4}}).answered());
  on_title_changed(*app, "7", "(3) Surat");
  on_title_changed(*app, "-5", "(9) Berita");
  // The later title without a count replaces the 9 for -5, and the restore replays that badge as
  // 0.
  on_title_changed(*app, "-5", "Berita");
  activate_view(*app, "bm-7");
  auto rail = app->mock_webview("rail");
  // Clears the scripts sent during the steps above, so only the restore's output is compared.
  rail->scripts.clear();

  ASSERT_TRUE(rail->description.on_page_restored);
  rail->description.on_page_restored();
  // Badges come in id order here: "-5", "7", then the unread count of 4 under "velkora". The mark
  // is "7" because the view label "bm-7" loses its prefix.
  EXPECT_EQ(rail->scripts, (std::vector<std::string>{
                               render_links_script({link(7), link(-5, "browser")}),
                               "window.setBadge && window.setBadge(\"-5\", 0)",
                               "window.setBadge && window.setBadge(\"7\", 3)",
                               "window.setBadge && window.setBadge(\"velkora\", 4)",
                               "window.railActive && window.railActive(\"7\")",
                           }));
}

TEST(RailRestore, FreshRailGetsAnEmptyListAndTheHomeMark) {
  auto app = started_app();
  auto rail = app->mock_webview("rail");
  rail->description.on_page_restored();
  EXPECT_EQ(rail->scripts, (std::vector<std::string>{"window.renderLinks && window.renderLinks([])",
                                                     "window.railActive && window.railActive(\"velkora\")"}));
}

}  // namespace
}  // namespace velkora::shell
