/*
 * Checks the setup step that builds the main window, the rail and home web views and the tray. It
 * covers their creation order, their sizes in logical pixels, their handlers and page options, and
 * what remains when an injected failure stops setup partway. It also covers the exact match for
 * the --hidden argument, the home address format and a malformed service host. The mock app's
 * recorder logs each platform operation by name and can be told to fail a named one.
 */
#include <gtest/gtest.h>

#include "context/app_context.h"
#include "context/settings.h"
#include "platform/mock/mock_app.h"
#include "src/main/app_main.h"
#include "src/main/service_script.h"
#include "src/main/setup.h"
#include "src/main/startup_options.h"

namespace velkora::shell {
namespace {

using platform::mock::MockApp;

// Builds a mock app from the real builder and the embedded-asset context. The default args hold
// only a program path, so the window starts visible.
std::unique_ptr<MockApp> make_app(std::vector<std::string> args = {"/usr/bin/velkora"}) {
  auto app = std::make_unique<MockApp>(make_builder(), context::build_app_context(context::embedded_assets()));
  app->set_args(std::move(args));
  return app;
}

// The home page address setup is expected to load: the context's service host, then a query naming
// the OS as linux and the version as 1.2.1.
std::string expected_home() { return "https://" + std::string(context::service_host()) + "/app?app=linux&appv=1.2.1"; }

TEST(Setup, CreatesWindowViewsAndTrayInOrder) {
  auto app = make_app();
  ASSERT_TRUE(app->run_setup());

  std::vector<std::string> creations;
  for (const auto& line : app->recorder.log()) {
    // Keeps creation records but drops menu-item creations, whose log lines begin with "menu.", so
    // only the four top-level objects remain.
    if (line.find(".create") != std::string::npos && line.find("menu.") != 0) creations.push_back(line);
  }
  ASSERT_EQ(creations.size(), 4u);
  EXPECT_EQ(creations[0], "main.create Velkora \u00b7 Orvendel");
  // The rail is created zero wide because no links are stored yet. Its height of 820 is the
  // window's logical height.
  EXPECT_EQ(creations[1], "rail.create (0, 0) 0x820");
  EXPECT_EQ(creations[2], "velkora.create (0, 0) 1280x820");
  EXPECT_EQ(creations[3], "tray:main.create Velkora");

  auto window = app->mock_window("main");
  EXPECT_EQ(window->description.inner_size, (platform::LogicalSize{1280.0, 820.0}));
  EXPECT_EQ(window->description.min_inner_size, (platform::LogicalSize{480.0, 560.0}));
  EXPECT_TRUE(window->visible);

  auto views = window->webviews();
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0]->label(), "rail");
  EXPECT_EQ(views[1]->label(), "velkora");
  auto rail = app->mock_webview("rail");
  EXPECT_EQ(std::get<platform::LocalPage>(rail->description.page).path, "rail.html");
  EXPECT_EQ(rail->size.width, 0.0);
  auto home = app->mock_webview("velkora");
  EXPECT_EQ(std::get<url::Url>(home->description.page).href(), expected_home());
  EXPECT_EQ(home->position, (platform::LogicalPosition{0.0, 0.0}));
  EXPECT_EQ(home->size, (platform::LogicalSize{1280.0, 820.0}));
  EXPECT_EQ(home->description.init_scripts, std::vector<std::string>{service_page_script(context::service_host())});
  EXPECT_TRUE(home->description.on_navigation && home->description.on_download && home->description.on_authentication);
  EXPECT_FALSE(home->description.on_new_window || home->description.on_title_changed);
  EXPECT_TRUE(rail->description.init_scripts.empty());
  EXPECT_FALSE(rail->description.on_navigation || rail->description.on_download || rail->description.on_authentication);
  // Only the service's page is tried again while the network is away; the rail is local.
  EXPECT_TRUE(home->description.retry_when_unreachable);
  EXPECT_FALSE(rail->description.retry_when_unreachable);

  auto tray = app->mock_tray("main");
  EXPECT_EQ(tray->tooltip, "Velkora");
  EXPECT_EQ(tray->description.menu_on_left_click, platform::MenuOnLeftClick::No);
  EXPECT_EQ(tray->description.icon.width, 32u);
  EXPECT_EQ(tray->description.icon.height, 32u);
  // 32 x 32 pixels at four RGBA bytes each is 4096 bytes.
  EXPECT_EQ(tray->description.icon.rgba.size(), 32u * 32u * 4u);
  ASSERT_NE(tray->menu, nullptr);
}

TEST(Setup, BoundsAreLogicalPixels) {
  auto app = make_app();
  app->window_scale = 1.25;  // the window reports 1600 x 1025 physical pixels
  ASSERT_TRUE(app->run_setup());
  // 1600 / 1.25 = 1280 and 1025 / 1.25 = 820, so the bounds match those at scale 1.
  EXPECT_EQ(app->mock_webview("rail")->size, (platform::LogicalSize{0.0, 820.0}));
  EXPECT_EQ(app->mock_webview("velkora")->size, (platform::LogicalSize{1280.0, 820.0}));
}

// Which things exist after setup stops at a failing step.
struct FailingStep {
  // op is the recorded operation name handed to recorder.fail. The bools say whether the window,
  // rail, home view, tray and tray menu exist afterwards.
  const char* op;
  bool window, rail, home, tray, menu;
};

class SetupFailure : public testing::TestWithParam<FailingStep> {};

TEST_P(SetupFailure, EndsSetupAndKeepsWhatWasMade) {
  const FailingStep& step = GetParam();
  auto app = make_app();
  app->recorder.fail(step.op);
  auto status = app->run_setup();
  ASSERT_FALSE(status);
  // The failing operation's message reaches the caller as setup's error text.
  EXPECT_EQ(status.error().message, std::string("injected failure: ") + step.op);
  EXPECT_EQ(app->mock_window("main") != nullptr, step.window);
  EXPECT_EQ(app->mock_webview("rail") != nullptr, step.rail);
  EXPECT_EQ(app->mock_webview("velkora") != nullptr, step.home);
  auto tray = app->mock_tray("main");
  EXPECT_EQ(tray != nullptr, step.tray);
  // tray && tray->menu is false when there is no tray, so a missing tray also reads as no menu.
  EXPECT_EQ(tray && tray->menu, step.menu);
  // Nothing was laid out after a failing step.
  EXPECT_EQ(app->recorder.count("rail.set_bounds"), 0u);
}

// Rows follow setup's order. Reading the window's size or scale fails after the window exists but
// before the rail, and any menu failure leaves the tray without a menu.
INSTANTIATE_TEST_SUITE_P(Steps, SetupFailure,
                         testing::Values(FailingStep{"main.create", false, false, false, false, false},
                                         FailingStep{"main.inner_size", true, false, false, false, false},
                                         FailingStep{"main.scale_factor", true, false, false, false, false},
                                         FailingStep{"rail.create", true, false, false, false, false},
                                         FailingStep{"velkora.create", true, true, false, false, false},
                                         FailingStep{"tray:main.create", true, true, true, false, false},
                                         FailingStep{"menu.item", true, true, true, true, false},
                                         FailingStep{"menu.append", true, true, true, true, false},
                                         FailingStep{"tray:main.set_menu", true, true, true, true, false}),
                         [](const auto& info) {
                           // Turns the op into a test name by replacing each non-alphanumeric
                           // character with '_', so "tray:main.set_menu" becomes
                           // "tray_main_set_menu". The unsigned char cast keeps isalnum defined
                           // for bytes above 127.
                           std::string name = info.param.op;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// With no stored links, the rail is zero wide and the home view takes the full 1280 width starting
// at x = 0.
TEST(Setup, LaysOutWithTheRailClosed) {
  auto app = make_app();
  ASSERT_TRUE(app->run_setup());
  auto rail = app->mock_webview("rail");
  auto home = app->mock_webview("velkora");
  EXPECT_EQ(rail->position, (platform::LogicalPosition{0.0, 0.0}));
  EXPECT_EQ(rail->size, (platform::LogicalSize{0.0, 820.0}));
  EXPECT_EQ(home->size, (platform::LogicalSize{1280.0, 820.0}));
  // Layout is the last step.
  EXPECT_EQ(app->recorder.log().back(), "velkora.set_bounds (0, 0) 1280x820");
}

struct HiddenCase {
  // name is the test suffix. args is the whole argument list, including the program path. hidden
  // is both the expected hidden_flag result and the opposite of the window's visibility.
  const char* name;
  std::vector<std::string> args;
  bool hidden;
};

class HiddenFlag : public testing::TestWithParam<HiddenCase> {};

TEST_P(HiddenFlag, OnlyTheExactArgumentHides) {
  // hidden_flag is checked directly and then through setup, and the two must agree.
  EXPECT_EQ(hidden_flag(GetParam().args), GetParam().hidden);
  auto app = make_app(GetParam().args);
  ASSERT_TRUE(app->run_setup());
  EXPECT_EQ(app->mock_window("main")->visible, !GetParam().hidden);
  // The home view loads its page all the same.
  EXPECT_NE(app->mock_webview("velkora"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Args, HiddenFlag,
    testing::Values(HiddenCase{"program_only", {"velkora"}, false}, HiddenCase{"flag", {"velkora", "--hidden"}, true},
                    HiddenCase{"flag_among_others", {"velkora", "x", "--hidden", "y"}, true},
                    HiddenCase{"flag_as_program_path", {"--hidden"}, true},  // the program's path counts too
                    HiddenCase{"other_case", {"velkora", "--Hidden"}, false},
                    HiddenCase{"single_dash", {"velkora", "-hidden"}, false},
                    HiddenCase{"three_dashes", {"velkora", "---hidden"}, false},
                    HiddenCase{"with_value", {"velkora", "--hidden=1"}, false},
                    HiddenCase{"longer_word", {"velkora", "--hiddenx"}, false},
                    HiddenCase{"leading_blank", {"velkora", " --hidden"}, false},
                    HiddenCase{"no_arguments", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HomeAddress, JoinsHostOsAndVersion) {
  // With empty last two version fields the version is plain 1.2.1. Filled ones add "-rc.1" and
  // "+7", giving 2.0.0-rc.1+7.
  EXPECT_EQ(home_address("app.velkora.example", "windows", {1, 2, 1, {}, {}}),
            "https://app.velkora.example/app?app=windows&appv=1.2.1");
  EXPECT_EQ(home_address("h.example", "linux", {2, 0, 0, "rc.1", "7"}),
            "https://h.example/app?app=linux&appv=2.0.0-rc.1+7");
}

// The program's context with another service host, as a build with that host would have it.
class WithHost final : public platform::AppContext {
 public:
  explicit WithHost(std::string host) : host_(std::move(host)) {}
  std::string_view product_name() const override { return real_->product_name(); }
  std::string_view identifier() const override { return real_->identifier(); }
  const platform::PackageInfo& package_info() const override { return real_->package_info(); }
  const std::optional<platform::Image>& default_window_icon() const override { return real_->default_window_icon(); }
  const std::vector<platform::Image>& window_icons() const override { return real_->window_icons(); }
  std::string_view service_host() const override { return host_; }
  const platform::AssetProvider& assets() const override { return real_->assets(); }
  const platform::AccessControl& access() const override { return real_->access(); }

 private:
  // Every override except service_host forwards to this real context built from the embedded
  // assets, so only the host differs.
  std::unique_ptr<const context::AppContext> real_ = context::build_app_context(context::embedded_assets());
  std::string host_;
};

TEST(Setup, MalformedHostFailsAtTheHomeAddress) {
  // A host containing a space does not form a valid URL. Setup fails with a Url error quoting the
  // whole built address, before any home view is created.
  MockApp app(make_builder(), std::make_unique<WithHost>("bad host"));
  auto status = app.run_setup();
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().kind, platform::ErrorKind::Url);
  EXPECT_EQ(status.error().message, "invalid home address: https://bad host/app?app=linux&appv=1.2.1");
  EXPECT_EQ(app.mock_webview("velkora"), nullptr);
}

}  // namespace
}  // namespace velkora::shell
