#include "platform/call_budget.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/page_bridge.h"

namespace velkora::platform {
namespace {

// However the page queues its calls, this side never holds more than the bound at once.
TEST(CallBudget, HoldsAtMostTheBoundAndFreesAnsweredSlots) {
  CallBudget budget(PageBridge::kMaxWaitingCalls);
  std::vector<CallSlot> slots;
  for (std::size_t i = 0; i < PageBridge::kMaxWaitingCalls; ++i) {
    auto slot = budget.take();
    ASSERT_TRUE(slot) << i;
    slots.push_back(std::move(*slot));
  }
  EXPECT_FALSE(budget.take());
  slots.pop_back();  // one answered
  auto again = budget.take();
  EXPECT_TRUE(again);
  EXPECT_FALSE(budget.take());
}

TEST(CallBudget, ANewDocumentStartsAfreshAndOldSlotsFreeOnlyTheirOwn) {
  CallBudget budget(1);
  auto old_slot = budget.take();
  ASSERT_TRUE(old_slot);
  budget = CallBudget(1);
  auto slot = budget.take();
  ASSERT_TRUE(slot);
  old_slot.reset();
  EXPECT_FALSE(budget.take());
}

}  // namespace
}  // namespace velkora::platform
