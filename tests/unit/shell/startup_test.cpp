/*
 * Tests process startup: the builder's registration chain and its order, the initial shared state,
 * and how a second launch only brings the window forward. It also tests the separate thread used
 * to build the context, and how app_main reports build, setup and environment failures. The death
 * tests run app_main in a child process, using the thread-safe style.
 */
#include <pthread.h>

#include <gtest/gtest.h>

#include "context/asset_table.h"
#include "platform/mock/mock_app.h"
#include "src/main/app_main.h"
#include "src/main/state.h"

namespace velkora::shell {
namespace {

using platform::Registration;

TEST(Startup, RegistersTheChainInOrder) {
  platform::Builder builder = make_builder();
  const auto& records = builder.registrations();
  // Ten registrations are expected. The three State entries at indexes 4 to 6 hold Links, Active
  // and Badges, in that order.
  ASSERT_EQ(records.size(), 10u);
  std::vector<Registration> kinds;
  for (const auto& r : records) kinds.push_back(r.kind);
  EXPECT_EQ(kinds, (std::vector<Registration>{Registration::SingleInstance, Registration::Notifications,
                                              Registration::Opener, Registration::Autostart, Registration::State,
                                              Registration::State, Registration::State, Registration::Dispatcher,
                                              Registration::Setup, Registration::WindowEventHandler}));
  // Autostart is registered to launch with --hidden, the same flag that makes setup keep the
  // window hidden.
  EXPECT_EQ(records[3].launch_args, std::vector<std::string>{"--hidden"});
  EXPECT_EQ(records[4].state_type, std::type_index(typeid(Links)));
  EXPECT_EQ(records[5].state_type, std::type_index(typeid(Active)));
  EXPECT_EQ(records[6].state_type, std::type_index(typeid(Badges)));
}

TEST(Startup, SharedStateStartsEmptyAndHome) {
  platform::mock::MockApp app(make_builder());
  EXPECT_TRUE(snapshot_links(app).empty());
  // The active label starts at the home view's label.
  EXPECT_EQ(app.state<Active>().copy().label, "velkora");
}

TEST(Startup, SecondInstanceShowsTheWindowAndIgnoresItsArguments) {
  platform::mock::MockApp app(make_builder(), context::build_app_context(context::embedded_assets()));
  ASSERT_TRUE(app.run_setup());
  auto window = app.mock_window("main");
  ASSERT_TRUE(window->hide());
  window->minimized = true;
  app.recorder.clear_log();

  // The --hidden in the second launch's arguments has no effect. The window is still unminimized,
  // shown and focused, in that order.
  app.second_launch({"velkora", "--hidden"}, "/tmp");

  EXPECT_EQ(app.recorder.log(), (std::vector<std::string>{"main.unminimize", "main.show", "main.set_focus"}));
  EXPECT_TRUE(window->visible);
  EXPECT_FALSE(window->minimized);
}

// Reads the calling thread's stack size through pthread_getattr_np, a GNU extension. The attribute
// object it fills must be destroyed afterwards.
std::size_t current_stack_size() {
  pthread_attr_t attr;
  pthread_getattr_np(pthread_self(), &attr);
  std::size_t size = 0;
  pthread_attr_getstacksize(&attr, &size);
  pthread_attr_destroy(&attr);
  return size;
}

TEST(Startup, ContextIsBuiltOnAThreadWithAnEightMebibyteStack) {
  std::size_t seen = 0;
  pthread_t caller = pthread_self();
  bool other_thread = false;
  auto context = build_context_on_startup_thread([&] {
    seen = current_stack_size();
    other_thread = !pthread_equal(caller, pthread_self());
    return context::build_app_context(context::embedded_assets());
  });
  EXPECT_TRUE(other_thread);
  // Any size from 8 MiB up to, but not including, 9 MiB is accepted.
  EXPECT_GE(seen, 8u * 1024 * 1024);
  EXPECT_LT(seen, 9u * 1024 * 1024);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->package_info().version.to_string(), "1.2.1");
}

TEST(StartupDeathTest, FailedBuildIsReportedAsAFault) {
  // The threadsafe style re-executes the test binary for the child instead of forking the current
  // process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::mock::MockBackend backend;
  backend.build_error = platform::Error{platform::ErrorKind::Build, "no display"};
  // A build error is printed as its kind followed by the quoted message, as in Build("no
  // display").
  EXPECT_DEATH(app_main(backend), "Velkora failed to start: Build\\(\"no display\"\\)");
}

TEST(StartupDeathTest, FailedSetupIsReportedAsAFault) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::mock::MockBackend backend;
  backend.failing_operations = {"main.create"};
  EXPECT_DEATH(app_main(backend), "Velkora failed to start: Window\\(\"injected failure: main.create\"\\)");
}

TEST(StartupDeathTest, AnUnusableEnvironmentEndsWithItsMessageAndAnExitCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::mock::MockBackend backend;
  backend.build_error = platform::Error{platform::ErrorKind::Environment, "cannot create the web profile folder /h/x"};
  // An Environment error instead exits with kEnvironmentFailure and prints only its message. The
  // anchored pattern allows nothing else on stderr.
  EXPECT_EXIT(app_main(backend), ::testing::ExitedWithCode(kEnvironmentFailure),
              "^Velkora failed to start: cannot create the web profile folder /h/x\n$");
}

}  // namespace
}  // namespace velkora::shell
