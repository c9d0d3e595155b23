/*
 * Drives commands through MockApp::invoke as a page would call them, then checks the answer and
 * the effects on the tray tooltip, rail scripts, notifications, printing and navigation. Arguments
 * are decoded per key. A bad value or a missing key is answered with an error naming the key and
 * the command, and it changes no observed state. Most commands answer at once, but rail_action
 * answers only after its queued task runs, so those tests call run_tasks before reading the
 * outcome.
 */
#include <gtest/gtest.h>

#include "fixture.h"

namespace velkora::shell {
namespace {

using nlohmann::json;
using platform::mock::PageCallResult;
using testing::started_app;

// Unwraps two layers to reach the outcome; call it only after the call has answered.
const platform::CallOutcome& outcome(const PageCallResult& call) { return **call.outcome; }

TEST(Dispatcher, SetUnreadSetsTooltipAndBadge) {
  struct Case {
    json n;
    const char* tooltip;
    const char* script;
  };
  // 4294967295 is the largest u32 and is still accepted; 0 gives the bare tooltip without a count.
  for (const Case& c :
       {Case{150, "Velkora (150)", "window.setBadge && window.setBadge('velkora', 150)"},
        Case{0, "Velkora", "window.setBadge && window.setBadge('velkora', 0)"},
        Case{4294967295u, "Velkora (4294967295)", "window.setBadge && window.setBadge('velkora', 4294967295)"}}) {
    SCOPED_TRACE(c.tooltip);
    auto app = started_app();
    // A fresh app per case stops one case's tooltip and scripts from leaking into the next.
    auto call = app->invoke("velkora", "set_unread", {{"n", c.n}});
    ASSERT_TRUE(call.answered());
    EXPECT_EQ(outcome(call), json(nullptr));
    EXPECT_EQ(app->mock_tray("main")->tooltip, c.tooltip);
    EXPECT_EQ(app->mock_webview("rail")->scripts.back(), c.script);
  }
}

// The window, rail and home view are built by hand with no tray, so the badge must reach the rail
// even without a tray.
TEST(Dispatcher, SetUnreadWithoutATrayStillSetsTheBadge) {
  platform::mock::MockApp app(make_builder(), context::build_app_context(context::embedded_assets()));
  ASSERT_TRUE(app.create_window({.label = "main"}));
  ASSERT_TRUE(app.mock_window("main")->add_child({.label = "rail", .page = platform::LocalPage{"rail.html"}}, {}, {}));
  auto home = url::parse(testing::service("/app"));
  ASSERT_TRUE(home);
  ASSERT_TRUE(app.mock_window("main")->add_child({.label = "velkora", .page = *home}, {}, {}));
  auto call = app.invoke("velkora", "set_unread", {{"n", 3}});
  EXPECT_EQ(outcome(call), json(nullptr));
  EXPECT_EQ(app.mock_webview("rail")->scripts.back(), "window.setBadge && window.setBadge('velkora', 3)");
}

TEST(Dispatcher, RefusedArgumentsNameKeyAndCommandAndChangeNothing) {
  struct Case {
    const char* command;
    json args;
    const char* error;
  };
  // The cases cover a negative, fractional, one-past-u32, string, boolean and null n. 1e2 is
  // refused as floating point even though its value is whole, and the message shows it as 100.0.
  // For notify, title is reported missing before body.
  const Case cases[] = {
      {"set_unread",
       {{"n", -1}},
       "invalid args `n` for command `set_unread`: invalid value: integer `-1`, expected u32"},
      {"set_unread",
       {{"n", 2.5}},
       "invalid args `n` for command `set_unread`: invalid type: floating point `2.5`, expected u32"},
      {"set_unread",
       {{"n", 4294967296u}},
       "invalid args `n` for command `set_unread`: invalid value: integer `4294967296`, expected u32"},
      {"set_unread",
       {{"n", "7"}},
       "invalid args `n` for command `set_unread`: invalid type: string \"7\", expected u32"},
      {"set_unread",
       {{"n", true}},
       "invalid args `n` for command `set_unread`: invalid type: boolean `true`, expected u32"},
      {"set_unread", {{"n", nullptr}}, "invalid args `n` for command `set_unread`: invalid type: null, expected u32"},
      {"set_unread", json::parse(R"({"n": 1e2})"),
       "invalid args `n` for command `set_unread`: invalid type: floating point `100.0`, expected u32"},
      {"set_unread", json::object(),
       "invalid args `n` for command `set_unread`: command set_unread missing required key n"},
      {"notify", json::object(),
       "invalid args `title` for command `notify`: command notify missing required key title"},
      {"notify",
       {{"title", "x"}},
       "invalid args `body` for command `notify`: command notify missing required key body"},
      {"notify",
       {{"title", 5}, {"body", "x"}},
       "invalid args `title` for command `notify`: invalid type: integer `5`, expected a string"},
  };
  for (const Case& c : cases) {
    auto app = started_app();
    auto call = app->invoke("velkora", c.command, c.args);
    ASSERT_TRUE(call.answered()) << c.error;
    ASSERT_FALSE(outcome(call)) << c.error;
    EXPECT_EQ(outcome(call).error(), c.error);
    // The default tooltip, no rail eval and no notification together show that the refused call
    // changed nothing.
    EXPECT_EQ(app->mock_tray("main")->tooltip, "Velkora");
    EXPECT_TRUE(app->recorder.log_of("rail.eval").empty());
    EXPECT_TRUE(app->notifications.empty());
  }
}

TEST(Dispatcher, NotifyShowsTitleAndBodyAnEmptyBodyToo) {
  auto app = started_app();
  // The extra 'icon' key is ignored, and an empty body is still shown.
  EXPECT_EQ(outcome(app->invoke("velkora", "notify", {{"title", "Mesyuarat"}, {"body", ""}, {"icon", 1}})),
            json(nullptr));
  ASSERT_EQ(app->notifications.size(), 1u);
  EXPECT_EQ(app->notifications[0].title, "Mesyuarat");
  EXPECT_EQ(app->notifications[0].body, "");
  // A failing platform notify is not passed back to the page: the call still answers null.
  app->recorder.fail("app.notify");
  EXPECT_EQ(outcome(app->invoke("velkora", "notify", {{"title", "a"}, {"body", "b"}})), json(nullptr));
}

TEST(Dispatcher, PrintPagePrintsTheCallingView) {
  auto app = started_app();
  // Printing goes to the view that invoked the command, not to the rail.
  EXPECT_EQ(outcome(app->invoke("velkora", "print_page", json::object())), json(nullptr));
  EXPECT_EQ(app->mock_webview("velkora")->prints, 1);
  EXPECT_EQ(app->mock_webview("rail")->prints, 0);
}

TEST(Dispatcher, TaskCommandsAnswerWhenTheirTaskRan) {
  auto app = started_app();
  auto call = app->invoke("rail", "rail_action", {{"action", "add"}});
  // The call is unanswered until its queued task runs; run_tasks reports the one task it executed.
  EXPECT_FALSE(call.answered());
  EXPECT_EQ(app->run_tasks(), 1u);
  EXPECT_EQ(outcome(call), json(nullptr));
  EXPECT_EQ(app->mock_webview("velkora")->navigations, std::vector<std::string>{testing::service("/links?add=1")});
}

TEST(Dispatcher, RailActionsByExactBytes) {
  struct Case {
    const char* action;
    std::vector<std::string> navigations;
  };
  // Only 'manage' and 'add' navigate the home view. Other case, an empty action or a trailing
  // space are answered with null but do nothing.
  for (const Case& c : {Case{"manage", {testing::service("/links")}}, Case{"add", {testing::service("/links?add=1")}},
                        Case{"Manage", {}}, Case{"ADD", {}}, Case{"", {}}, Case{"add ", {}}}) {
    auto app = started_app();
    auto call = app->invoke("rail", "rail_action", {{"action", c.action}});
    app->run_tasks();
    EXPECT_EQ(outcome(call), json(nullptr)) << c.action;
    EXPECT_EQ(app->mock_webview("velkora")->navigations, c.navigations) << c.action;
  }
}

TEST(Dispatcher, OpenLinkWithANumericIdIsRefused) {
  auto app = started_app();
  testing::store_links(*app, {testing::link(7)});
  // The id must be a JSON string. A number is refused, and no view is created even after the tasks
  // run.
  auto call = app->invoke("rail", "open_link", {{"id", 7}});
  app->run_tasks();
  ASSERT_FALSE(outcome(call));
  EXPECT_EQ(outcome(call).error(),
            "invalid args `id` for command `open_link`: invalid type: integer `7`, expected a string");
  EXPECT_EQ(app->mock_webview("bm-7"), nullptr);
}

TEST(Dispatcher, UnknownAndWrongCaseNamesAreDeclined) {
  // Names are matched exactly. An unknown name is answered with an error and queues nothing, even
  // when its arguments would fit a known command.
  for (const char* name : {"Notify", "SET_UNREAD", "open-link", "", "notify "}) {
    auto app = started_app();
    auto call = app->invoke("velkora", name, {{"title", "x"}, {"body", "y"}, {"n", 1}});
    ASSERT_TRUE(call.answered());
    EXPECT_FALSE(outcome(call)) << name;
    EXPECT_TRUE(app->notifications.empty());
    EXPECT_EQ(app->queued_tasks(), 0u);
  }
}

}  // namespace
}  // namespace velkora::shell
