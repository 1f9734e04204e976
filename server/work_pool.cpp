/*
 * Worker threads share one queue under a mutex: post adds a task and wakes a thread, and the
 * destructor sets the stop flag, then joins.
 */
#include "server/work_pool.h"

namespace kalamo::server {

WorkPool::WorkPool(std::size_t threads, std::size_t maxWaiting) : maxWaiting_(maxWaiting) {
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkPool::~WorkPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

bool WorkPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (maxWaiting_ && tasks_.size() >= maxWaiting_) return false;
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
  return true;
}

void WorkPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      // Empty here means stopping, so queued tasks still run first.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs unlocked, so others can post or take tasks; an exception escaping it would terminate
    // the process.
    task();
  }
}

}  // namespace kalamo::server
