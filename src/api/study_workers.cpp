/*
 * Runs each job on its own detached thread and posts the task it returns, if there is one.
 */
#include "api/study_workers.h"

#include <mutex>
#include <thread>

namespace kalamo::api {

struct StudyWorkers::Link {
  std::mutex mutex;
  Post post;  // empty once stopped
};

StudyWorkers::StudyWorkers(Post post) : link_(std::make_shared<Link>()) {
  link_->post = std::move(post);
}

StudyWorkers::~StudyWorkers() { stop(); }

void StudyWorkers::run(Job job) {
  // The copied link keeps the mutex and post alive after StudyWorkers is destroyed.
  std::thread([link = link_, job = std::move(job)] {
    Task next = job();
    if (!next) return;
    // Held while posting, so stop() cannot return halfway through a post.
    std::lock_guard lock(link->mutex);
    if (link->post) link->post(std::move(next));
  }).detach();
}

void StudyWorkers::stop() {
  std::lock_guard lock(link_->mutex);
  link_->post = nullptr;
}

}  // namespace kalamo::api
