#pragma once
// The study thread: one worker that runs posted tasks to completion, one at a time, in the
// order they arrive. Every study-service call and every database client lives on it, which
// gives per-client transaction order and "one open at a time" by construction.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kalamo::api {

class StudyThread {
 public:
  StudyThread();
  // Runs the tasks already posted, then stops the thread.
  ~StudyThread();
  StudyThread(const StudyThread&) = delete;
  StudyThread& operator=(const StudyThread&) = delete;

  // Queues a task; safe from any thread, including the study thread itself.
  void post(std::function<void()> task);
  // True when called from the study thread.
  bool isCurrent() const;

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kalamo::api
