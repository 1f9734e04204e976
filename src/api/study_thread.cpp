/*
 * Runs queued tasks on one thread, with a mutex and condition variable guarding the queue and stop
 * flag.
 */
#include "api/study_thread.h"

namespace kalamo::api {

// thread_ is declared last, so the members loop() uses exist before it starts.
StudyThread::StudyThread() : thread_([this] { loop(); }) {}

StudyThread::~StudyThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void StudyThread::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

bool StudyThread::isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

void StudyThread::loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;  // stopping and drained
      // Taken out under the lock but run after its release, so a task can itself post.
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

}  // namespace kalamo::api
