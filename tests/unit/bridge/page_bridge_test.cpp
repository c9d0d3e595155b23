// Page calls on the mock go through the bridge's rules as the program applies them: the
// context's access check, each document's call budget, then a platform module or the shell.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/page_bridge.h"
#include "src/main/app_main.h"
#include "src/main/setup.h"
#include "tests/unit/shell/fixture.h"

namespace velkora::platform {
namespace {

using mock::MockApp;
using mock::PageCallResult;
using nlohmann::json;
using shell::testing::started_app;

const CallOutcome& outcome(const PageCallResult& call) { return **call.outcome; }

std::string error_of(const PageCallResult& call) {
  if (!call.answered()) return "(no answer)";
  return outcome(call) ? "(resolved)" : outcome(call).error();
}

// Nothing of the program moved: no task, notification, tray text or rail script.
void expect_nothing_done(MockApp& app) {
  EXPECT_EQ(app.queued_tasks(), 0u);
  EXPECT_TRUE(app.notifications.empty());
  EXPECT_EQ(app.mock_tray("main")->tooltip, "Velkora");
  EXPECT_TRUE(app.recorder.log_of("rail.eval").empty());
}

struct RefusedCase {
  const char* name;
  const char* view;
  std::optional<std::string> command;
  std::optional<std::string> args_text;
  std::string error;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedCall : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCall, IsAnsweredAtOnceAndDoesNothing) {
  const RefusedCase& c = GetParam();
  auto app = started_app();
  auto call = app->post_message(c.view, c.command, c.args_text);
  EXPECT_EQ(error_of(call), c.error);
  expect_nothing_done(*app);
}

const std::string kUnreadArgs = R"({"n": 3})";

INSTANTIATE_TEST_SUITE_P(
    Bridge, RefusedCall,
    ::testing::Values(
        RefusedCase{"CommandOfAnotherView", "rail", "set_unread", kUnreadArgs, "Command set_unread not allowed by ACL"},
        RefusedCase{"CommandNoGrantNames", "velkora", "open_link", R"({"id": "7"})",
                    "Command open_link not allowed by ACL"},
        RefusedCase{"ModuleCommandNoGrantNames", "velkora", "tiada.apa", "{}", "Command tiada.apa not allowed by ACL"},
        RefusedCase{"FromAViewThatIsNotThere", "bm-7", "set_unread", kUnreadArgs,
                    "Command set_unread not allowed by ACL"},
        // A refused call's arguments are never read: the refusal is the access check's.
        RefusedCase{"BeforeItsArgumentsAreRead", "rail", "set_unread", "{not json",
                    "Command set_unread not allowed by ACL"},
        RefusedCase{"WithoutArgumentText", "rail", "set_unread", std::nullopt, "Command set_unread not allowed by ACL"},
        // An admitted key with arguments that are not JSON text.
        RefusedCase{"AdmittedWithBrokenArguments", "velkora", "set_unread", "{not json", "invalid page call"},
        RefusedCase{"AdmittedWithoutArgumentText", "velkora", "set_unread", std::nullopt, "invalid page call"},
        RefusedCase{"WithoutAKey", "velkora", std::nullopt, kUnreadArgs, "invalid page call"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bridge, TheDocumentAtTheCallDecidesNotTheViewsFirstPage) {
  auto app = started_app();
  auto elsewhere = url::parse("https://contoh.example/app");
  ASSERT_TRUE(elsewhere);
  app->mock_webview("velkora")->set_current_url(*elsewhere);
  EXPECT_EQ(error_of(app->invoke("velkora", "set_unread", {{"n", 3}})), "Command set_unread not allowed by ACL");
  expect_nothing_done(*app);
}

TEST(Bridge, WithoutTheProgramsContextNothingIsGranted) {
  MockApp app(shell::make_builder());
  ASSERT_TRUE(app.create_window({.label = "main"}));
  auto home = url::parse(shell::testing::service("/app"));
  ASSERT_TRUE(home);
  ASSERT_TRUE(app.mock_window("main")->add_child({.label = "velkora", .page = *home}, {}, {}));
  EXPECT_EQ(error_of(app.invoke("velkora", "set_unread", {{"n", 3}})), "Command set_unread not allowed by ACL");
}

// rail_action and set_links answer from a task, so until tasks run each call waits.
TEST(Bridge, EachDocumentHasAtMostTheBoundOfCallsWaiting) {
  auto app = started_app();
  std::vector<PageCallResult> waiting;
  for (std::size_t i = 0; i < PageBridge::kMaxWaitingCalls; ++i) {
    waiting.push_back(app->invoke("rail", "rail_action", {{"action", "none"}}));
    ASSERT_FALSE(waiting.back().answered()) << i;
  }
  EXPECT_EQ(error_of(app->invoke("rail", "rail_action", {{"action", "none"}})),
            "Too many calls waiting for an answer (at most 128)");
  // The access check comes before the budget, and a refusal takes no slot.
  EXPECT_EQ(error_of(app->invoke("rail", "notify", {{"title", "a"}, {"body", "b"}})),
            "Command notify not allowed by ACL");
  // Another view's document has a budget of its own.
  EXPECT_FALSE(app->invoke("velkora", "set_links", {{"links", json::array()}}).answered());

  EXPECT_EQ(app->run_tasks(), PageBridge::kMaxWaitingCalls + 1);
  for (const PageCallResult& call : waiting) EXPECT_EQ(error_of(call), "(resolved)");
  EXPECT_EQ(error_of(app->invoke("rail", "rail_action", {{"action", "none"}})), "(no answer)");
}

TEST(Bridge, ANewDocumentGetsANewBudget) {
  auto app = started_app();
  for (std::size_t i = 0; i < PageBridge::kMaxWaitingCalls; ++i) {
    (void)app->invoke("velkora", "set_links", {{"links", json::array()}});
  }
  ASSERT_EQ(error_of(app->invoke("velkora", "set_links", {{"links", json::array()}})),
            "Too many calls waiting for an answer (at most 128)");
  auto next = url::parse(shell::testing::service("/links"));
  ASSERT_TRUE(next);
  ASSERT_TRUE(app->mock_webview("velkora")->navigate(*next));
  EXPECT_FALSE(app->invoke("velkora", "set_links", {{"links", json::array()}}).answered());
}

struct ModuleCase {
  const char* name;
  const char* command;
  json args;
  CallOutcome answer;
  std::vector<Notification> shown;
};

void PrintTo(const ModuleCase& c, std::ostream* os) { *os << c.name; }

class ModuleCommand : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(ModuleCommand, IsAnsweredByThePlatform) {
  const ModuleCase& c = GetParam();
  auto app = started_app();
  auto call = app->invoke("velkora", c.command, c.args);
  ASSERT_TRUE(call.answered());
  EXPECT_EQ(outcome(call), c.answer);
  ASSERT_EQ(app->notifications.size(), c.shown.size());
  for (std::size_t i = 0; i < c.shown.size(); ++i) {
    EXPECT_EQ(app->notifications[i].title, c.shown[i].title);
    EXPECT_EQ(app->notifications[i].body, c.shown[i].body);
  }
  // Module commands never reach the shell.
  EXPECT_EQ(app->queued_tasks(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Bridge, ModuleCommand,
    ::testing::Values(
        ModuleCase{"NotificationShow",
                   "notification.show",
                   {{"title", "Mesyuarat"}, {"body", "Pukul 3"}},
                   json(nullptr),
                   {{"Mesyuarat", "Pukul 3"}}},
        ModuleCase{"NotificationWithoutBody",
                   "notification.notify",
                   {{"title", "Mesyuarat"}},
                   json(nullptr),
                   {{"Mesyuarat", ""}}},
        ModuleCase{"NotificationWithBadTitle",
                   "notification.show",
                   {{"title", 5}},
                   std::unexpected(std::string("invalid args `title` for command `notification.show`: invalid type: "
                                               "integer `5`, expected a string")),
                   {}},
        ModuleCase{"PermissionIsGranted", "notification.is_permission_granted", json::object(), json(true), {}},
        ModuleCase{"PermissionRequest", "notification.request_permission", json::object(), json("granted"), {}},
        ModuleCase{"WindowTitle", "window.title", json::object(), json(shell::kWindowTitle), {}},
        ModuleCase{"GrantedButNotCarriedOut",
                   "window.is_maximized",
                   json::object(),
                   std::unexpected(std::string("window.is_maximized is not supported on this platform")),
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velkora::platform
