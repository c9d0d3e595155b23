#include "platform/gtk/reload_budget.h"

namespace velkora::platform::gtk {

bool ReloadBudget::take(Clock::time_point now) {
  while (!recent_.empty() && now - recent_.front() >= kWindow) recent_.pop_front();
  if (recent_.size() >= kLimit) return false;
  recent_.push_back(now);
  return true;
}

}  // namespace velkora::platform::gtk
