#pragma once

#include <glib.h>

#include <functional>
#include <future>
#include <thread>
#include <type_traits>
#include <utility>

namespace velkora::platform::gtk {

// The event loop's thread. Every window, view, tray and menu operation is carried out there:
// `run` calls the work directly when already on it, else posts it to the loop and waits for
// the result. Made on the main thread, before the loop runs.
class MainThread {
 public:
  MainThread() : id_(std::this_thread::get_id()) {}

  [[nodiscard]] bool is_current() const { return std::this_thread::get_id() == id_; }

  // Queues the work on the loop and returns at once.
  void post(std::move_only_function<void()> work) const;

  // Runs the work on the loop and hands its result back to the caller.
  template <class F>
  auto run(F&& work) const -> std::invoke_result_t<F> {
    if (is_current()) return std::forward<F>(work)();
    std::packaged_task<std::invoke_result_t<F>()> task(std::forward<F>(work));
    auto result = task.get_future();
    post([&task] { task(); });
    return result.get();
  }

 private:
  std::thread::id id_;
};

}  // namespace velkora::platform::gtk
