#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace velkora::platform::gtk {

// How often a view may reload itself after its web process ended: at most `limit` times
// within any `window`. A page that brings its process down on every load would otherwise
// keep the engine restarting it for ever.
class ReloadBudget {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr std::size_t kLimit = 3;
  static constexpr Clock::duration kWindow = std::chrono::seconds(60);

  // True, and counted, when one more reload at `now` stays within the budget.
  [[nodiscard]] bool take(Clock::time_point now);

 private:
  std::deque<Clock::time_point> recent_;
};

}  // namespace velkora::platform::gtk
