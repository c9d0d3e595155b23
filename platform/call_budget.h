#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

namespace velkora::platform {

// One call of a document that waits for its answer; its place frees when the slot goes,
// on whichever thread that is.
class CallSlot {
 public:
  explicit CallSlot(std::shared_ptr<std::atomic<std::size_t>> taken) : taken_(std::move(taken)) {}
  CallSlot(CallSlot&& other) noexcept = default;
  CallSlot& operator=(CallSlot&& other) noexcept {
    release();
    taken_ = std::move(other.taken_);
    return *this;
  }
  CallSlot(const CallSlot&) = delete;
  CallSlot& operator=(const CallSlot&) = delete;
  ~CallSlot() { release(); }

 private:
  void release() {
    if (taken_) taken_->fetch_sub(1);
    taken_.reset();
  }

  std::shared_ptr<std::atomic<std::size_t>> taken_;
};

// The calls one document may have waiting at a time. A new document gets a new budget; the
// slots of the old one free only their own.
class CallBudget {
 public:
  explicit CallBudget(std::size_t limit) : limit_(limit) {}

  // A slot while fewer than `limit` are taken, else nothing. Main thread only.
  [[nodiscard]] std::optional<CallSlot> take() {
    if (taken_->load() >= limit_) return std::nullopt;
    taken_->fetch_add(1);
    return CallSlot(taken_);
  }

 private:
  std::size_t limit_;
  std::shared_ptr<std::atomic<std::size_t>> taken_ = std::make_shared<std::atomic<std::size_t>>(0);
};

}  // namespace velkora::platform
