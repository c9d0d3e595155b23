/*
 * Tests the tray menu, which is built from fixed items plus stored links, and its autostart check
 * mark. It also checks that a failed rebuild keeps the old menu, and what each menu id and pointer
 * event does. started_app gives an app already through setup. build_tray_menu is called again
 * after links or the autostart query change.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "src/main/tray_menu.h"

namespace velkora::shell {
namespace {

using platform::MenuEntryKind;
using testing::link;
using testing::started_app;

// Lists entry ids with "-" for each separator, so positions can be compared compactly.
std::vector<std::string> menu_ids(platform::mock::MockApp& app) {
  std::vector<std::string> out;
  for (const auto& e : app.mock_tray("main")->menu->entries())
    out.push_back(e.kind == MenuEntryKind::Separator ? "-" : e.id);
  return out;
}

TEST(TrayMenu, FixedItemsInOrder) {
  auto app = started_app();
  auto entries = app->mock_tray("main")->menu->entries();
  std::vector<std::pair<std::string, std::string>> items;
  for (const auto& e : entries) items.emplace_back(e.id, e.text);
  // Separators appear here with an empty id and empty text.
  EXPECT_EQ(items, (std::vector<std::pair<std::string, std::string>>{{"open", "Buka Velkora"},
                                                                     {"today", "Hari Ini"},
                                                                     {"notes", "Notifikasi"},
                                                                     {"", ""},
                                                                     {"links", "Urus Pautan Saya"},
                                                                     {"", ""},
                                                                     {"autostart", "Mula bila komputer dibuka"},
                                                                     {"site", "Muat turun versi terkini"},
                                                                     {"", ""},
                                                                     {"quit", "Keluar"}}));
  // Index 6 is the autostart entry, a check item that starts unchecked because autostart is off at
  // start.
  EXPECT_EQ(entries[6].kind, MenuEntryKind::Check);
  EXPECT_FALSE(entries[6].checked);
  for (const auto& e : entries) {
    EXPECT_TRUE(e.enabled);
    EXPECT_FALSE(e.accelerator);
  }
}

TEST(TrayMenu, AtMostTwentyLinksBetweenTheSeparatorAndLinks) {
  auto app = started_app();
  std::vector<Link> many;
  // Ids -7 through 17 make 25 links, of which only the first 20 (-7 to 12) are listed.
  for (int i = 0; i < 25; ++i) many.push_back(link(i - 7));
  testing::store_links(*app, many);
  ASSERT_TRUE(build_tray_menu(*app));
  auto got = menu_ids(*app);
  // 30 = the 4 entries before the links + 20 links + the 6 entries from "links" to "quit". The
  // links therefore sit at indexes 4 to 23.
  ASSERT_EQ(got.size(), 30u);
  EXPECT_EQ(got[4], "bm:-7");
  EXPECT_EQ(got[23], "bm:12");
  EXPECT_EQ(got[24], "links");
  EXPECT_EQ(app->mock_tray("main")->menu->entries()[4].text, "Pautan -7");
}

TEST(TrayMenu, CheckMarkFromAFreshQueryAFailedOneCountsAsOff) {
  auto app = started_app();
  app->autostart_enabled = true;
  ASSERT_TRUE(build_tray_menu(*app));
  EXPECT_TRUE(app->mock_tray("main")->menu->entries()[6].checked);
  // recorder.fail keeps the query failing. The rebuild still succeeds, and it shows the box
  // unchecked.
  app->recorder.fail("app.autostart_is_enabled");
  ASSERT_TRUE(build_tray_menu(*app));
  EXPECT_FALSE(app->mock_tray("main")->menu->entries()[6].checked);
}

TEST(TrayMenu, AFailureKeepsThePreviousMenu) {
  // Each operation that builds or installs the menu is failed in turn. The rebuild reports
  // failure, and the tray keeps the very same menu object.
  for (const char* op :
       {"menu.item", "menu.check_item", "menu.separator", "menu.create", "menu.append", "tray:main.set_menu"}) {
    auto app = started_app();
    auto before = app->mock_tray("main")->menu;
    app->recorder.fail(op);
    EXPECT_FALSE(build_tray_menu(*app)) << op;
    EXPECT_EQ(app->mock_tray("main")->menu, before) << op;
  }
}

TEST(TrayMenu, MissingTrayIsASuccess) {
  // Without run_setup there is no tray, so building the menu has nothing to do and still reports
  // success.
  platform::mock::MockApp app(make_builder());
  EXPECT_TRUE(build_tray_menu(app));
}

TEST(TrayEvents, MenuItems) {
  struct Case {
    const char* id;
    std::vector<std::string> navigations;
    std::vector<std::string> opened;
    bool shown;
  };
  // Only exact ids act: "Open" differs in case and "bm" lacks the colon, so those and unknown ids
  // change nothing. Service pages load in the home view and show the window, while "site" opens
  // its page externally without showing it.
  const Case cases[] = {
      {"open", {}, {}, true},
      {"today", {testing::service("/app")}, {}, true},
      {"notes", {testing::service("/notifications")}, {}, true},
      {"links", {testing::service("/links")}, {}, true},
      {"site", {}, {testing::service("/muat-turun")}, false},
      {"Open", {}, {}, false},
      {"bm", {}, {}, false},
      {"zz", {}, {}, false},
  };
  for (const Case& c : cases) {
    auto app = started_app();
    ASSERT_TRUE(app->mock_window("main")->hide());
    app->choose_tray_item("main", c.id);
    EXPECT_EQ(app->mock_webview("velkora")->navigations, c.navigations) << c.id;
    EXPECT_EQ(app->opened_urls, c.opened) << c.id;
    EXPECT_EQ(app->mock_window("main")->visible, c.shown) << c.id;
    EXPECT_FALSE(app->exit_code) << c.id;
  }
}

TEST(TrayEvents, QuitExitsWithZero) {
  auto app = started_app();
  app->choose_tray_item("main", "quit");
  EXPECT_EQ(app->exit_code, 0);
}

TEST(TrayEvents, AutostartTogglesAndRebuilds) {
  auto app = started_app();
  app->choose_tray_item("main", "autostart");
  EXPECT_TRUE(app->autostart_enabled);
  EXPECT_TRUE(app->mock_tray("main")->menu->entries()[6].checked);
  app->choose_tray_item("main", "autostart");
  EXPECT_FALSE(app->autostart_enabled);
  EXPECT_FALSE(app->mock_tray("main")->menu->entries()[6].checked);

  // fail_once affects only this toggle's query. A failed query counts as off, so the toggle
  // switches autostart on.
  app->recorder.fail_once("app.autostart_is_enabled");  // a failed query enables
  app->choose_tray_item("main", "autostart");
  EXPECT_TRUE(app->autostart_enabled);
}

TEST(TrayEvents, SavedLinkItemsOpenInATask) {
  auto app = started_app();
  testing::store_links(*app, {link(-7)});
  app->choose_tray_item("main", "bm:-7");
  // The link's view is not created during the menu event itself but by one queued task. Its label
  // is "bm-" plus the id -7, hence "bm--7".
  EXPECT_EQ(app->mock_webview("bm--7"), nullptr);
  EXPECT_EQ(app->run_tasks(), 1u);
  EXPECT_NE(app->mock_webview("bm--7"), nullptr);

  app->choose_tray_item("main", "bm:");  // an empty id does nothing
  app->run_tasks();
  // Three views remain: the rail, the home view and bm--7. No view was added for the empty id.
  EXPECT_EQ(app->mock_window("main")->webviews().size(), 3u);
}

TEST(TrayEvents, OnlyALeftReleaseShowsTheWindow) {
  using platform::ButtonState;
  using platform::MouseButton;
  using platform::TrayEventKind;
  struct Case {
    const char* name;
    platform::TrayPointerEvent event;
    bool shown;
  };
  // Only a single Click with the left button released shows the window. Presses, double clicks,
  // other buttons and moves all leave it hidden.
  for (const Case& c : {Case{"left release", {TrayEventKind::Click, MouseButton::Left, ButtonState::Up}, true},
                        Case{"left press", {TrayEventKind::Click, MouseButton::Left, ButtonState::Down}, false},
                        Case{"double click", {TrayEventKind::DoubleClick, MouseButton::Left, ButtonState::Up}, false},
                        Case{"right click", {TrayEventKind::Click, MouseButton::Right, ButtonState::Up}, false},
                        Case{"middle click", {TrayEventKind::Click, MouseButton::Middle, ButtonState::Up}, false},
                        Case{"move", {TrayEventKind::Move, MouseButton::Left, ButtonState::Up}, false}}) {
    SCOPED_TRACE(c.name);
    auto app = started_app();
    ASSERT_TRUE(app->mock_window("main")->hide());
    app->tray_pointer("main", c.event);
    EXPECT_EQ(app->mock_window("main")->visible, c.shown);
  }
}

}  // namespace
}  // namespace velkora::shell
