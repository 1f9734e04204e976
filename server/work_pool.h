#pragma once
// A fixed set of threads that run posted tasks in arrival order. The HTTP front hands them every
// request once its body is in, so no thread ever waits on a slow client; the synthesis queue is a
// pool of its own with a bounded number of waiting tasks.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kalamo::server {

class WorkPool {
 public:
  // `maxWaiting`: tasks that may wait for a thread; 0 for no bound.
  explicit WorkPool(std::size_t threads, std::size_t maxWaiting = 0);
  ~WorkPool();  // runs what is queued, then joins
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // False (and the task dropped) when `maxWaiting` tasks wait already.
  bool post(std::function<void()> task);

 private:
  void work();

  std::size_t maxWaiting_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace kalamo::server
