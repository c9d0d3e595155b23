/*
 * Tests open_link_by_id and navigate_home on a started app. Stored links are looked up by an id
 * given as text. An in-app link gets a 'bm-<id>' child view placed beside the rail, which is
 * shown, focused and recorded as the active view. A browser link is handed to the system opener.
 * navigate_home loads a service path in the home view and makes that view active.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "src/main/navigation.h"

namespace velkora::shell {
namespace {

using testing::link;
using testing::started_app;

TEST(OpenLink, IdTextsThatOpenOrDoNothing) {
  struct Case {
    const char* id;
    bool opens_7;
  };
  // The id text is parsed whole. A leading '+' and leading zeros are accepted, but surrounding
  // spaces, trailing letters, a lone sign, empty text or a value too large for int64 open nothing.
  // '8' matches no stored link.
  for (const Case& c :
       {Case{"7", true}, Case{"+7", true}, Case{"007", true}, Case{"7 ", false}, Case{"7a", false}, Case{"", false},
        Case{"+", false}, Case{"-", false}, Case{" 7", false}, Case{"99999999999999999999", false}, Case{"8", false}}) {
    auto app = started_app();
    testing::store_links(*app, {link(7)});
    open_link_by_id(*app, c.id);
    EXPECT_EQ(app->mock_webview("bm-7") != nullptr, c.opens_7) << "'" << c.id << "'";
  }
}

TEST(OpenLink, NewViewIsLaidOutShownFocusedAndMarked) {
  auto app = started_app();
  testing::store_links(*app, {link(7)});
  open_link_by_id(*app, "7");
  auto view = app->mock_webview("bm-7");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::get<url::Url>(view->description.page).href(), "https://contoh.example/");
  EXPECT_TRUE(view->description.on_new_window && view->description.on_title_changed && view->description.on_download &&
              view->description.on_authentication);
  EXPECT_FALSE(view->description.on_navigation);
  EXPECT_TRUE(view->description.init_scripts.empty());
  EXPECT_EQ(view->position, (platform::LogicalPosition{64.0, 0.0}));
  // Placed at x 64 beside the rail and filling the rest of the 1280 by 820 window: 1280 - 64 =
  // 1216 wide, 820 high.
  EXPECT_EQ(view->size, (platform::LogicalSize{1216.0, 820.0}));
  EXPECT_TRUE(view->visible);
  EXPECT_TRUE(view->focused);
  EXPECT_FALSE(app->mock_webview("velkora")->visible);
  EXPECT_EQ(app->state<Active>().copy().label, "bm-7");
  // The window is focused last.
  EXPECT_EQ(app->recorder.log().back(), "main.set_focus");

  // Opening it again brings it forward without reloading it.
  app->recorder.clear_log();
  // '007' resolves to the same id 7, so the existing bm-7 is reused.
  open_link_by_id(*app, "007");
  EXPECT_EQ(app->recorder.count("bm-7.create"), 0u);
  EXPECT_EQ(app->recorder.count("bm-7.navigate"), 0u);
  EXPECT_EQ(app->recorder.count("bm-7.show"), 1u);
}

TEST(OpenLink, BrowserLinksGoToTheOpenerAsSent) {
  auto app = started_app();
  testing::store_links(*app, {link(3, "browser", "https://Contoh.example/a b")});
  open_link_by_id(*app, "3");
  // The URL goes out as stored, with its capitals and space unchanged, and the main window is not
  // shown.
  EXPECT_EQ(app->opened_urls, std::vector<std::string>{"https://Contoh.example/a b"});
  EXPECT_EQ(app->mock_webview("bm-3"), nullptr);
  EXPECT_EQ(app->recorder.count("main.show"), 0u);
}

TEST(OpenLink, FirstRecordDecidesAndOtherOpenInValuesOpenInside) {
  auto app = started_app();
  // Of the two records with id -5, the first ('tab') decides, and it opens inside. The label keeps
  // the minus sign: 'bm--5'.
  testing::store_links(*app, {link(-5, "tab"), link(-5, "browser")});
  open_link_by_id(*app, "-5");
  EXPECT_NE(app->mock_webview("bm--5"), nullptr);
  EXPECT_TRUE(app->opened_urls.empty());
}

TEST(OpenLink, OnlyWebAddressesOpen) {
  for (const char* address : {"mailto:a@b.example", "ftp://contoh.example/", "not a url"}) {
    auto app = started_app();
    // Non-web addresses are neither handed to the opener nor given a view, whichever way they are
    // set to open.
    testing::store_links(*app, {link(1, "browser", address), link(2, "app", address)});
    open_link_by_id(*app, "1");
    open_link_by_id(*app, "2");
    EXPECT_TRUE(app->opened_urls.empty()) << address;
    EXPECT_EQ(app->mock_webview("bm-2"), nullptr) << address;
  }
}

TEST(OpenLink, HomeIdShowsTheHomeViewWithoutNavigating) {
  auto app = started_app();
  testing::store_links(*app, {link(7)});
  open_link_by_id(*app, "7");
  app->recorder.clear_log();
  // 'velkora' is taken as the home view's label rather than a numeric id; it switches back without
  // reloading.
  open_link_by_id(*app, "velkora");
  EXPECT_TRUE(app->mock_webview("velkora")->visible);
  EXPECT_EQ(app->recorder.count("velkora.navigate"), 0u);
  EXPECT_EQ(app->state<Active>().copy().label, "velkora");
}

TEST(OpenLink, AFailedCreationDoesNothingElse) {
  auto app = started_app();
  testing::store_links(*app, {link(7)});
  app->recorder.fail("bm-7.create");
  open_link_by_id(*app, "7");
  // When creating bm-7 fails, the log holds only the failed create, logged at (64, 0) with an
  // 800x600 size; no show or focus follows.
  EXPECT_EQ(app->recorder.log(), std::vector<std::string>{"bm-7.create (64, 0) 800x600"});
}

TEST(NavigateHome, LoadsTheServicePageAndShowsIt) {
  auto app = started_app();
  testing::store_links(*app, {link(7)});
  open_link_by_id(*app, "7");
  navigate_home(*app, "/links?add=1");
  EXPECT_EQ(app->mock_webview("velkora")->navigations, std::vector<std::string>{testing::service("/links?add=1")});
  EXPECT_TRUE(app->mock_webview("velkora")->visible);
  EXPECT_FALSE(app->mock_webview("bm-7")->visible);
}

TEST(NavigateHome, WithoutTheHomeViewStillActivatesAndShows) {
  // With no setup there is only window 'main' and no home view. navigate_home still records the
  // home label as active and shows the window.
  platform::mock::MockApp app(make_builder());
  ASSERT_TRUE(app.create_window({.label = "main"}));
  navigate_home(app, "/app");
  EXPECT_EQ(app.recorder.count("main.show"), 1u);
  EXPECT_EQ(app.state<Active>().copy().label, "velkora");
}

}  // namespace
}  // namespace velkora::shell
