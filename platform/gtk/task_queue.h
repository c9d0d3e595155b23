#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/app_handle.h"

namespace velkora::platform::gtk {

// The one worker thread of `spawn`: tasks run one at a time, in the order they were posted,
// so the effects of page commands and tray events come in the order of the commands.
// Tasks are short and may wait on the event loop; the queue is only torn down when the
// loop no longer runs, so a task never waits on its own destructor.
class TaskQueue {
 public:
  TaskQueue();
  TaskQueue(const TaskQueue&) = delete;
  TaskQueue& operator=(const TaskQueue&) = delete;
  ~TaskQueue();

  void post(Task task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  bool stopping_ = false;
  std::jthread worker_;
};

}  // namespace velkora::platform::gtk
