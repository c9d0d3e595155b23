#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/app_handle.h"

namespace velkora::platform::gtk {

// A small fixed set of worker threads for `spawn`. Tasks run in no particular order.
// Tasks are short and may wait on the event loop; the pool is only torn down when the
// loop no longer runs, so a task never waits on its own destructor.
class TaskPool {
 public:
  explicit TaskPool(std::size_t threads);
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;
  ~TaskPool();

  void post(Task task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  bool stopping_ = false;
  std::vector<std::jthread> threads_;
};

}  // namespace velkora::platform::gtk
