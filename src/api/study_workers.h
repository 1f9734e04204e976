#pragma once
// Network work that must not hold up the study thread (a pack download): each job runs on a
// thread of its own and hands its database steps back to the study thread as a continuation.
//
// Jobs are detached, since a download cannot be interrupted; stop() cuts the way back, so a job
// that ends after the study thread is gone drops its continuation instead of touching it. The
// owner must call stop() (or destroy this object) before the study thread stops.

#include <functional>
#include <memory>

namespace kalamo::api {

class StudyWorkers {
 public:
  using Task = std::function<void()>;
  // Queues a task on the study thread.
  using Post = std::function<void(Task)>;
  // Runs on the worker; returns the continuation for the study thread, or nothing.
  using Job = std::function<Task()>;

  explicit StudyWorkers(Post post);
  ~StudyWorkers();
  StudyWorkers(const StudyWorkers&) = delete;
  StudyWorkers& operator=(const StudyWorkers&) = delete;

  // Starts `job` on a new thread. `job` must not throw (it reports its own failures).
  void run(Job job);
  // From now on continuations are dropped. Safe to call more than once.
  void stop();

 private:
  struct Link;
  std::shared_ptr<Link> link_;
};

}  // namespace kalamo::api
