#include "platform/gtk/reload_budget.h"

#include <gtest/gtest.h>

namespace velkora::platform::gtk {
namespace {

using std::chrono::seconds;

// Seconds after the start at which the view's process ends, and whether each may reload.
TEST(ReloadBudget, ThreeReloadsWithinAnyMinute) {
  struct Case {
    const char* name;
    std::vector<int> at;
    std::vector<bool> allowed;
  };
  for (const Case& c : {
           Case{"three at once", {0, 0, 0}, {true, true, true}},
           Case{"the fourth within a minute", {0, 1, 2, 3}, {true, true, true, false}},
           Case{"refusals do not count", {0, 1, 2, 3, 4, 60}, {true, true, true, false, false, true}},
           Case{"a minute after the first", {0, 30, 59, 60, 61}, {true, true, true, true, false}},
           Case{"spread out", {0, 40, 80, 120, 160}, {true, true, true, true, true}},
       }) {
    ReloadBudget budget;
    const auto start = ReloadBudget::Clock::time_point{};
    std::vector<bool> allowed;
    for (int at : c.at) allowed.push_back(budget.take(start + seconds(at)));
    EXPECT_EQ(allowed, c.allowed) << c.name;
  }
}

}  // namespace
}  // namespace velkora::platform::gtk
