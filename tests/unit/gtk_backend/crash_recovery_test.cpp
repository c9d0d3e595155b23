#include "platform/gtk/crash_recovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkora::platform::gtk {
namespace {

const std::string kPage = "https://contoh.example/app";

// A view's loads and restorations, as the recovery asks for them.
struct View {
  std::vector<std::string> loads;
  int restored = 0;
  CrashRecovery recovery{[this](const std::string& address) { loads.push_back(address); }, [this] { ++restored; }};

  // The last load commits and finishes.
  void load_completes() {
    recovery.committed(loads.back());
    recovery.load_finished();
  }
};

TEST(CrashRecovery, ReloadsThePageAndRestoresItOnceItHasLoaded) {
  View view;
  view.recovery.load_finished();  // a load before any crash restores nothing
  view.recovery.process_ended(kPage);
  EXPECT_EQ(view.loads, std::vector<std::string>{kPage});
  EXPECT_EQ(view.restored, 0);
  view.load_completes();
  EXPECT_EQ(view.restored, 1);
  view.recovery.load_finished();
  EXPECT_EQ(view.restored, 1);
}

TEST(CrashRecovery, BeyondTheBudgetShowsAnErrorPageThatLeadsBackToThePage) {
  View view;
  for (std::size_t i = 0; i < ReloadBudget::kLimit; ++i) {
    view.recovery.process_ended(kPage);
    view.load_completes();
  }
  ASSERT_EQ(view.restored, static_cast<int>(ReloadBudget::kLimit));
  view.recovery.process_ended(kPage);
  const std::string error_page = view.loads.back();
  EXPECT_TRUE(error_page.starts_with("data:")) << error_page;
  view.load_completes();
  EXPECT_EQ(view.restored, static_cast<int>(ReloadBudget::kLimit));  // the error page is no restored page
  // The error page's own process ending leads back to the page, not to the error page.
  view.recovery.process_ended(error_page);
  EXPECT_EQ(view.loads.back(), error_page);
  view.load_completes();
  // Its link followed: the page itself is back.
  view.loads.push_back(kPage);
  view.load_completes();
  EXPECT_EQ(view.restored, static_cast<int>(ReloadBudget::kLimit) + 1);
}

}  // namespace
}  // namespace velkora::platform::gtk
