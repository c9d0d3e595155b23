/*
 * Exercises set_links, which filters the sent links, stores them and always re-renders the rail.
 * Only when the kept list differs from the stored one does it close stale link views, redo the
 * layout and rebuild the tray menu. The helpers read the stored list, the 'bm-' child views of
 * window 'main' and counts in the recorder log. started_app clears that log, so counts start at
 * zero. The tests cover filtering, unchanged and changed lists, closing stale views including the
 * shown one, ignored failures, a missing window and a malformed command payload.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "src/main/link_json.h"
#include "src/main/set_links.h"
#include "src/main/views.h"
#include "tests/unit/shell/fixture.h"

namespace velkora::shell {
namespace {

using platform::mock::MockApp;
using testing::link;
using testing::started_app;

std::vector<std::int64_t> stored_ids(MockApp& app) {
  std::vector<std::int64_t> ids;
  for (const Link& l : snapshot_links(app)) ids.push_back(l.id);
  return ids;
}

// Builds the exact script the rail receives, guard included, so tests compare whole strings.
std::string render_script(const std::vector<Link>& links) {
  return "window.renderLinks && window.renderLinks(" + write_links_json(links) + ")";
}

// The prefix includes the hyphen, so a label such as 'bmx-1' is not counted.
std::vector<std::string> link_views(MockApp& app) {
  std::vector<std::string> labels;
  for (const auto& view : app.mock_window("main")->webviews()) {
    if (view->label().starts_with("bm-")) labels.push_back(view->label());
  }
  return labels;
}

// ASSERT inside a void helper only returns from the helper; the calling test keeps running unless
// it checks for the failure.
void add_link_view(MockApp& app, std::string label) {
  ASSERT_TRUE(app.mock_window("main")->add_child({.label = std::move(label), .page = platform::LocalPage{"x"}},
                                                 {64.0, 0.0}, {100.0, 100.0}));
}

// What a changed list sets off besides the rail: closing, layout, the tray menu.
struct Effects {
  // closes counts every log line containing '.close', whatever the view. layouts counts
  // 'velkora.set_bounds' lines and menus counts 'menu.create' lines.
  std::size_t closes, layouts, menus;
  bool operator==(const Effects&) const = default;
};

Effects effects(MockApp& app) {
  std::size_t closes = 0;
  for (const auto& line : app.recorder.log()) {
    if (line.find(".close") != std::string::npos) ++closes;
  }
  return {closes, app.recorder.count("velkora.set_bounds"), app.recorder.count("menu.create")};
}

// Returns log.size() when the line is absent, so an EXPECT_LT against a missing line cannot pass
// by accident.
std::size_t index_of(const std::vector<std::string>& log, const std::string& line) {
  return static_cast<std::size_t>(std::find(log.begin(), log.end(), line) - log.begin());
}

TEST(SetLinksFilter, KeepsTheFirstSixtyWebLinksInOrder) {
  auto app = started_app();
  std::vector<Link> sent;
  std::vector<std::int64_t> expected;
  for (std::int64_t id = 0; id < 100; ++id) {
    if (id == 10) sent.push_back(link(1000, "app", "ftp://files.example/"));
    if (id == 20) sent.push_back(link(1001, "app", "HTTPS://upper.example/"));
    if (id == 30) sent.push_back(link(1002, "app", "http:/"));
    if (id == 40) sent.push_back(link(1003, "app", ""));
    if (id == 50) sent.push_back(link(1004, "app", "https:/x"));
    sent.push_back(link(id, "app", id % 2 ? "http://" : "https://contoh.example/" + std::to_string(id)));
    if (expected.size() < kMaxLinks) expected.push_back(id);
  }

  set_links(*app, sent);

  EXPECT_EQ(stored_ids(*app), expected);
  auto kept = snapshot_links(*app);
  // Exactly one render, built from the kept list rather than from what was sent.
  EXPECT_EQ(app->mock_webview("rail")->scripts, std::vector{render_script(kept)});
}

TEST(SetLinksChange, SameListTwiceRendersAgainButChangesNothing) {
  auto app = started_app();
  std::vector<Link> list{link(1), link(2, "browser")};
  set_links(*app, list);
  add_link_view(*app, "bm-99");  // would be stale, were the list seen as changed
  // Clearing the log and the rail scripts here means only the second call is measured.
  app->recorder.clear_log();
  app->mock_webview("rail")->scripts.clear();

  set_links(*app, list);

  EXPECT_EQ(app->mock_webview("rail")->scripts, std::vector{render_script(list)});
  // The same list is rendered again but causes no close, layout or menu rebuild, and the stray
  // 'bm-99' survives.
  EXPECT_EQ(effects(*app), (Effects{0, 0, 0}));
  EXPECT_EQ(link_views(*app), std::vector<std::string>{"bm-99"});
}

TEST(SetLinksChange, EmptyAfterEmptyIsUnchanged) {
  auto app = started_app();
  set_links(*app, {link(1, "app", "mailto:x@example.invalid")});  // dropped: the kept list is empty
  // The initial stored list is empty too, so this counts as unchanged and only the render runs.
  EXPECT_EQ(app->mock_webview("rail")->scripts, std::vector<std::string>{render_script({})});
  EXPECT_EQ(effects(*app), (Effects{0, 0, 0}));
}

struct ChangeCase {
  const char* name;
  std::function<void(std::vector<Link>&)> change;
};

// Each entry changes one field, the order or the length of a two-link list. Every one must count
// as a change, even a trailing space in the name or 'App' against 'app' in open_in.
const ChangeCase kChanges[] = {
    {"Color", [](auto& l) { l[0].color = "#112234"; }},
    {"Swap", [](auto& l) { std::swap(l[0], l[1]); }},
    {"Id", [](auto& l) { l[1].id = 3; }},
    {"Name", [](auto& l) { l[0].name += " "; }},
    {"Url", [](auto& l) { l[0].url += "x"; }},
    {"Letter", [](auto& l) { l[0].letter = "p"; }},
    {"OpenIn", [](auto& l) { l[0].open_in = "App"; }},
    {"Shared", [](auto& l) { l[1].shared = true; }},
    {"OneMore", [](auto& l) { l.push_back(link(3)); }},
    {"OneFewer", [](auto& l) { l.pop_back(); }},
};

class SetLinksChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SetLinksChanges, LayOutAndRebuildTheMenu) {
  auto app = started_app();
  std::vector<Link> list{link(1), link(2)};
  set_links(*app, list);
  app->recorder.clear_log();

  GetParam().change(list);
  set_links(*app, list);

  EXPECT_EQ(snapshot_links(*app), list);
  // One layout and one menu rebuild per changed list, and no close because no link views exist.
  EXPECT_EQ(effects(*app), (Effects{0, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Table, SetLinksChanges, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SetLinksStaleViews, OnlyAnInAppRecordKeepsAView) {
  auto app = started_app();
  // Includes a view for a negative id ('bm--5') and one outside the 'bm-' prefix, which set_links
  // must leave alone.
  for (const char* label : {"bm-7", "bm-8", "bm-9", "bm-10", "bm--5", "bm-11", "bmx-1"}) add_link_view(*app, label);
  app->recorder.clear_log();

  // 8: a later record with the same id opens in the app; 9: neither "app" nor "browser";
  // 10: only in the browser; 11: absent.
  set_links(*app,
            {link(7), link(8, "browser"), link(8), link(9, "tab"), link(10, "browser"), link(-5), link(11, "App")});

  // bm-11 is closed although id 11 is sent, because its open_in 'App' is not the exact text 'app'.
  EXPECT_EQ(link_views(*app), (std::vector<std::string>{"bm-7", "bm-8", "bm--5"}));
  EXPECT_NE(app->mock_webview("bmx-1"), nullptr);
  EXPECT_NE(app->mock_webview("velkora"), nullptr);
  EXPECT_NE(app->mock_webview("rail"), nullptr);
  // No closed view was the shown one, so the home view stays active and no show is issued.
  EXPECT_EQ(app->state<Active>().copy().label, "velkora");
  EXPECT_EQ(app->recorder.count("velkora.show"), 0u);  // no shown view was closed
  // With links present the rail keeps its 64 width.
  EXPECT_EQ(app->mock_webview("rail")->size.width, 64.0);
}

TEST(SetLinksStaleViews, ClosingTheShownViewSwitchesHomeFirst) {
  auto app = started_app();
  add_link_view(*app, "bm-7");
  add_link_view(*app, "bm-8");
  set_links(*app, {link(7), link(8)});
  activate_view(*app, "bm-7");
  app->recorder.clear_log();
  app->mock_webview("rail")->scripts.clear();

  // Re-sending 7 as 'browser' makes the shown bm-7 stale. The home view must be shown and focused
  // before 'bm-7.close' appears in the log.
  set_links(*app, {link(7, "browser"), link(8)});

  auto log = app->recorder.log();
  EXPECT_EQ(link_views(*app), std::vector<std::string>{"bm-8"});
  EXPECT_EQ(app->state<Active>().copy().label, "velkora");
  EXPECT_TRUE(app->mock_webview("velkora")->visible);
  EXPECT_TRUE(app->mock_webview("velkora")->focused);
  EXPECT_LT(index_of(log, "velkora.set_focus"), index_of(log, "bm-7.close"));
  // Confirms the close was logged at all, since index_of returns log.size() for a missing line.
  EXPECT_LT(index_of(log, "bm-7.close"), log.size());
  // The render comes first, then the rail is told the new active label.
  EXPECT_EQ(app->mock_webview("rail")->scripts,
            (std::vector<std::string>{render_script({link(7, "browser"), link(8)}),
                                      "window.railActive && window.railActive(\"velkora\")"}));
}

TEST(SetLinksStaleViews, EmptyListClosesEveryLinkViewAndNarrowsTheRail) {
  auto app = started_app();
  add_link_view(*app, "bm-1");
  add_link_view(*app, "bm-2");
  set_links(*app, {link(1), link(2)});
  ASSERT_EQ(app->mock_webview("rail")->size.width, 64.0);
  app->mock_webview("rail")->scripts.clear();

  set_links(*app, {});

  EXPECT_TRUE(link_views(*app).empty());
  EXPECT_EQ(app->mock_webview("rail")->scripts, std::vector<std::string>{render_script({})});
  // An empty list collapses the rail to width 0 and moves the home view to x 0. The tray then
  // keeps no entry whose id starts with 'bm:'.
  EXPECT_EQ(app->mock_webview("rail")->size.width, 0.0);
  EXPECT_EQ(app->mock_webview("velkora")->position.x, 0.0);
  for (const auto& entry : app->mock_tray("main")->menu->entries()) EXPECT_FALSE(entry.id.starts_with("bm:"));
}

TEST(SetLinksStaleViews, FailuresAreIgnored) {
  auto app = started_app();
  add_link_view(*app, "bm-1");
  add_link_view(*app, "bm-2");
  // bm-1's close and the menu rebuild both fail. The list [3] is still stored, bm-2 is still
  // closed, and the home view stays at x 64 because one link keeps the rail wide.
  app->recorder.fail("bm-1.close");
  app->recorder.fail("menu.create");

  set_links(*app, {link(3)});

  EXPECT_EQ(link_views(*app), std::vector<std::string>{"bm-1"});
  EXPECT_EQ(stored_ids(*app), std::vector<std::int64_t>{3});
  EXPECT_EQ(app->mock_webview("velkora")->position.x, 64.0);
}

TEST(SetLinksStaleViews, WithoutWindowStillStoresAndRebuildsTheMenu) {
  // Without run_setup there is no window, so only storing and the menu rebuild can happen.
  MockApp app(make_builder(), context::build_app_context(context::embedded_assets()));

  set_links(app, {link(1)});

  EXPECT_EQ(stored_ids(app), std::vector<std::int64_t>{1});
  EXPECT_EQ(app.recorder.count("menu.create"), 1u);
}

TEST(SetLinksCommand, BadRecordChangesNothing) {
  auto app = started_app();
  set_links(*app, {link(1)});
  app->recorder.clear_log();
  app->mock_webview("rail")->scripts.clear();

  // The second element is a five-value array where a Link needs seven, so the whole payload is
  // refused before any record is stored.
  auto args = nlohmann::json::parse(
      R"({"links":[{"id":2,"name":"n","url":"https://x/","color":"c","letter":"l","open_in":"app"},[1,2,3,4,5]]})");
  auto result = app->invoke("velkora", "set_links", args);
  app->run_tasks();

  ASSERT_TRUE(result.answered());
  ASSERT_FALSE(result.outcome->value().has_value());
  // The error names the argument key and the command, followed by the decoder's message.
  EXPECT_EQ(result.outcome->value().error(),
            "invalid args `links` for command `set_links`: invalid length 5, expected struct Link with 7 elements");
  EXPECT_EQ(stored_ids(*app), std::vector<std::int64_t>{1});
  EXPECT_TRUE(app->mock_webview("rail")->scripts.empty());
  // Nothing was rendered, closed, laid out or rebuilt.
  EXPECT_EQ(effects(*app), (Effects{0, 0, 0}));
}

}  // namespace
}  // namespace velkora::shell
