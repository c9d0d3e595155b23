/*
 * Runs posted tasks one at a time on a single worker thread, in posting order, and drains whatever
 * is still queued before the destructor's join returns.
 */
#include "platform/gtk/task_queue.h"

namespace velkora::platform::gtk {

TaskQueue::TaskQueue() : worker_([this] { work(); }) {}

TaskQueue::~TaskQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void TaskQueue::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskQueue::work() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Past the wait only when stopping or non-empty, so an empty queue here means stopping with
      // nothing left to run.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

}  // namespace velkora::platform::gtk
