// The work pool: tasks run in order on its threads, and past its bound of waiting tasks a post
// is refused (the synthesis queue answers 503 then), until a thread takes the next one.

#include "server/work_pool.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

namespace kalamo::testing {
namespace {

TEST(WorkPool, RefusesTasksBeyondItsWaitingBoundAndRunsTheRestInOrder) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> started;
  std::mutex m;
  std::vector<int> ran;
  {
    server::WorkPool pool(1, 2);
    ASSERT_TRUE(pool.post([&] {
      started.set_value();
      released.wait();
    }));
    started.get_future().wait();  // the thread holds the first task: nothing waits yet
    for (int i = 1; i <= 2; ++i)
      EXPECT_TRUE(pool.post([&, i] {
        std::lock_guard lock(m);
        ran.push_back(i);
      }));
    EXPECT_FALSE(pool.post([&] { ran.push_back(99); }));  // a third would wait: refused
    release.set_value();
  }  // the pool runs what waits before it ends
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace kalamo::testing
