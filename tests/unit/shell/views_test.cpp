/*
 * Tests how the rail and content views are laid out from the window's size and scale, how one
 * content view is made active, how rail ids are derived, and how window events are handled.
 * layout_webviews reads the window's physical size and scale. It puts the rail at the left edge,
 * 64 logical pixels wide when links exist and 0 otherwise, and gives every content view the
 * remaining width, but never less than 1.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "src/main/views.h"

namespace velkora::shell {
namespace {

using platform::LogicalPosition;
using platform::LogicalSize;
using platform::WindowEventKind;
using testing::started_app;

struct LayoutCase {
  const char* name;
  std::uint32_t width, height;
  double scale;
  bool links;
  LogicalSize rail, content;
  double content_x;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, BoundsFollowSizeScaleAndLinks) {
  const LayoutCase& c = GetParam();
  auto app = started_app();
  // A hidden link view is added so the test shows that layout reaches hidden views as well.
  ASSERT_TRUE(app->mock_window("main")->add_child({.label = "bm-7", .page = platform::LocalPage{"x"}}, {}, {}));
  ASSERT_TRUE(app->mock_webview("bm-7")->hide());
  if (c.links) testing::store_links(*app, {testing::link(7)});
  auto window = app->mock_window("main");
  window->physical_size = {c.width, c.height};
  window->scale = c.scale;

  layout_webviews(*app);

  auto rail = app->mock_webview("rail");
  EXPECT_EQ(rail->position, (LogicalPosition{0.0, 0.0}));
  EXPECT_EQ(rail->size, c.rail);
  for (const char* label : {"velkora", "bm-7"}) {  // the hidden view is laid out too
    auto view = app->mock_webview(label);
    EXPECT_EQ(view->position, (LogicalPosition{c.content_x, 0.0})) << label;
    EXPECT_EQ(view->size, c.content) << label;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(LayoutCase{"default_size_no_links", 1280, 820, 1.0, false, {0.0, 820.0}, {1280.0, 820.0}, 0.0},
                      LayoutCase{"scaled_with_links", 1000, 500, 1.25, true, {64.0, 400.0}, {736.0, 400.0}, 64.0},
                      LayoutCase{"content_kept_one_wide", 65, 300, 1.0, true, {64.0, 300.0}, {1.0, 300.0}, 64.0},
                      LayoutCase{
                          "content_one_wide_when_scaled", 130, 300, 2.0, true, {64.0, 150.0}, {1.0, 150.0}, 64.0},
                      LayoutCase{"zero_size_with_links", 0, 0, 1.0, true, {64.0, 0.0}, {1.0, 0.0}, 64.0},
                      LayoutCase{"zero_size_no_links", 0, 0, 1.0, false, {0.0, 0.0}, {1.0, 0.0}, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Layout, FailedReadsLeaveBoundsAlone) {
  for (const char* op : {"main.inner_size", "main.scale_factor"}) {
    auto app = started_app();
    // Either read failing skips every set_bounds call.
    app->recorder.fail(op);
    layout_webviews(*app);
    EXPECT_EQ(app->recorder.count("rail.set_bounds"), 0u) << op;
    EXPECT_EQ(app->recorder.count("velkora.set_bounds"), 0u) << op;
  }
}

TEST(Layout, AFailingViewDoesNotStopTheOthers) {
  auto app = started_app();
  // The rail's failed set_bounds does not stop the home view from being placed.
  app->recorder.fail("rail.set_bounds");
  layout_webviews(*app);
  EXPECT_EQ(app->recorder.count("velkora.set_bounds"), 1u);
}

TEST(Activation, ShowsOnlyTheNamedContentViewAndMarksTheRail) {
  auto app = started_app();
  auto window = app->mock_window("main");
  ASSERT_TRUE(window->add_child({.label = "bm-7", .page = platform::LocalPage{"x"}}, {}, {}));
  ASSERT_TRUE(window->add_child({.label = "bm-8", .page = platform::LocalPage{"x"}}, {}, {}));
  app->recorder.clear_log();

  activate_view(*app, "bm-7");

  // Every other content view is hidden, the target is shown and focused, and only then is the rail
  // told the id without its "bm-" prefix. No operation touches the rail view itself.
  EXPECT_EQ(app->recorder.log(), (std::vector<std::string>{"velkora.hide", "bm-7.show", "bm-7.set_focus", "bm-8.hide",
                                                           "rail.eval window.railActive && window.railActive(\"7\")"}));
  EXPECT_EQ(app->state<Active>().copy().label, "bm-7");
}

TEST(Activation, RecordsALabelWithoutAView) {
  auto app = started_app();
  // No view has this label, yet the home view is still hidden and the label is recorded as active.
  activate_view(*app, "bm-99");
  EXPECT_FALSE(app->mock_webview("velkora")->visible);
  EXPECT_EQ(app->state<Active>().copy().label, "bm-99");
}

TEST(Activation, WithoutTheWindowNothingHappens) {
  // Without setup there is no window, so the active label keeps its home default and nothing is
  // logged.
  platform::mock::MockApp app(make_builder());
  activate_view(app, "bm-7");
  EXPECT_EQ(app.state<Active>().copy().label, "velkora");
  EXPECT_TRUE(app.recorder.log().empty());
}

TEST(RailId, DropsEveryLeadingPrefix) {
  // rail_id strips "bm-" repeatedly, but only from the front. An occurrence elsewhere, as in
  // "xbm-1", is kept, and what remains may begin with a minus sign.
  EXPECT_EQ(rail_id("bm-7"), "7");
  EXPECT_EQ(rail_id("bm-bm-3"), "3");
  EXPECT_EQ(rail_id("bm--5"), "-5");
  EXPECT_EQ(rail_id("velkora"), "velkora");
  EXPECT_EQ(rail_id("xbm-1"), "xbm-1");
}

TEST(EvalRail, DropsTheScriptWithoutARail) {
  platform::mock::MockApp app(make_builder());
  eval_rail(app, "x()");
  EXPECT_TRUE(app.recorder.log().empty());
}

TEST(WindowEvents, CloseRequestHidesAndVetoes) {
  auto app = started_app();
  // Closing hides the window and vetoes the close, so the app keeps running until show_main brings
  // the window back.
  auto event = app->emit_window_event("main", WindowEventKind::CloseRequested);
  EXPECT_TRUE(event.close_prevented());
  EXPECT_FALSE(app->mock_window("main")->visible);
  app->recorder.clear_log();

  show_main(*app);
  EXPECT_EQ(app->recorder.log(), (std::vector<std::string>{"main.unminimize", "main.show", "main.set_focus"}));
  EXPECT_TRUE(app->mock_window("main")->visible);
}

TEST(WindowEvents, AFailedHideStillVetoes) {
  auto app = started_app();
  app->recorder.fail("main.hide");
  // The veto does not depend on the hide succeeding.
  EXPECT_TRUE(app->emit_window_event("main", WindowEventKind::CloseRequested).close_prevented());
}

TEST(WindowEvents, OnlySizeAndScaleChangesLayOut) {
  for (auto kind : {WindowEventKind::Resized, WindowEventKind::ScaleFactorChanged}) {
    auto app = started_app();
    app->emit_window_event("main", kind);
    EXPECT_EQ(app->recorder.count("rail.set_bounds"), 1u);
  }
  // Other event kinds log no operation and leave the close allowed.
  for (auto kind : {WindowEventKind::Moved, WindowEventKind::Focused, WindowEventKind::ThemeChanged,
                    WindowEventKind::DragDrop, WindowEventKind::Destroyed}) {
    auto app = started_app();
    auto event = app->emit_window_event("main", kind);
    EXPECT_TRUE(app->recorder.log().empty());
    EXPECT_FALSE(event.close_prevented());
  }
}

TEST(ShowMain, EachFailureIsIgnored) {
  auto app = started_app();
  app->recorder.fail("main.unminimize");
  app->recorder.fail("main.show");
  show_main(*app);
  // show_main carries on past failed steps, so focus is still requested.
  EXPECT_EQ(app->recorder.count("main.set_focus"), 1u);
}

}  // namespace
}  // namespace velkora::shell
