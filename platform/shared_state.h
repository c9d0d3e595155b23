#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <utility>

namespace velkora::platform {

// One value behind its own lock. The lock is held only while `with` runs, so keep
// the function short: copy, compare or store, never a platform call.
template <class T>
class Shared {
 public:
  explicit Shared(T value) : value_(std::move(value)) {}

  template <class F>
  decltype(auto) with(F&& f) {
    std::lock_guard lock(mutex_);
    return std::forward<F>(f)(value_);
  }

  [[nodiscard]] T copy() {
    std::lock_guard lock(mutex_);
    return value_;
  }

 private:
  std::mutex mutex_;
  T value_;
};

// The shared state registered before the application is built, looked up by type.
// Registration happens once, on the start-up thread; later lookups only read the map.
class StateRegistry {
 public:
  template <class T>
  void add(T value) {
    states_[std::type_index(typeid(T))] = std::make_shared<Shared<T>>(std::move(value));
  }

  // Every state the program looks up is registered at start-up, so a miss is a defect.
  template <class T>
  [[nodiscard]] Shared<T>& get() const {
    return *std::static_pointer_cast<Shared<T>>(states_.at(std::type_index(typeid(T))));
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace velkora::platform
