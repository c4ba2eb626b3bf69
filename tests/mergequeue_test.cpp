// The sharing out of a merge's documents among instances, with instances that are
// plain objects: one that comes up late, one that never does, a job that fails.

#include "office/libreoffice/MergeQueue.h"

#include <gtest/gtest.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct FakeInstance {
  int id = 0;
  mutable std::atomic<bool> abandoned = false;
  void abandon() const { abandoned = true; }
};

// Further instances that come up when told to, or never.
class FakePool {
 public:
  explicit FakePool(int size) : instances_(static_cast<size_t>(size)), up_(static_cast<size_t>(size), false) {
    for (int i = 0; i < size; ++i) instances_[static_cast<size_t>(i)].id = i + 1;
  }

  int size() const { return static_cast<int>(instances_.size()); }
  const FakeInstance* waitUntilUp(int i, const std::function<bool()>& givenUp) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return up_[static_cast<size_t>(i)] || givenUp(); });
    return up_[static_cast<size_t>(i)] ? &instances_[static_cast<size_t>(i)] : nullptr;
  }
  void wake() {
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
  }
  void bringUp(int i) {
    {
      std::lock_guard lock(mutex_);
      up_[static_cast<size_t>(i)] = true;
    }
    changed_.notify_all();
  }
  const FakeInstance& instance(int i) const { return instances_[static_cast<size_t>(i)]; }

 private:
  std::vector<FakeInstance> instances_;
  std::vector<bool> up_;
  std::mutex mutex_;
  std::condition_variable changed_;
};

std::vector<office::MainDocument::MergeJob> jobs(int count) {
  std::vector<office::MainDocument::MergeJob> result;
  for (int j = 0; j < count; ++j) result.push_back({10 * j + 1, 10 * j + 10, QStringLiteral("/out/%1.doc").arg(j)});
  return result;
}

using Queue = office::lo::MergeQueue<FakeInstance, FakePool>;

// A further instance that comes up while the run's own works takes jobs from then on;
// one that never comes up keeps nobody waiting once the jobs are done. Progress counts
// every record.
TEST(MergeQueue, ALateInstanceJoinsAndOneThatNeverComesUpHoldsNothingUp) {
  const auto work = jobs(6);
  FakeInstance own;
  FakePool pool(2);
  std::mutex mutex;
  std::map<int, int> jobsBy;
  int lastDone = 0;
  Queue(work, own, &pool)
      .run(
          [&](const FakeInstance& instance, const office::MainDocument::MergeJob&) {
            if (&instance == &own) pool.bringUp(0);
            std::this_thread::sleep_for(20ms);
            std::lock_guard lock(mutex);
            ++jobsBy[instance.id];
          },
          [&](int done, const QStringList&) { lastDone = done; });
  EXPECT_EQ(jobsBy[0] + jobsBy[1], 6);
  EXPECT_GT(jobsBy[1], 0) << "the instance that came up took no job";
  EXPECT_EQ(jobsBy.count(2), 0u);
  EXPECT_EQ(lastDone, 60);
}

// The earliest failure is the one told; the instance at work on a later job is ended,
// and the jobs before the failure are done.
TEST(MergeQueue, AFailureEndsTheInstancesOnLaterJobsAndTheEarlierOnesFinish) {
  const auto work = jobs(3);
  FakeInstance own;
  FakePool pool(2);
  pool.bringUp(0);
  pool.bringUp(1);
  std::atomic<int> started = 0;
  std::mutex mutex;
  std::vector<QString> done;
  try {
    Queue(work, own, &pool)
        .run(
            [&](const FakeInstance& instance, const office::MainDocument::MergeJob& job) {
              ++started;
              while (started < 3) std::this_thread::sleep_for(1ms);
              if (job.path.endsWith("1.doc")) throw std::runtime_error("job 1 failed");
              if (job.path.endsWith("2.doc")) {
                while (!instance.abandoned) std::this_thread::sleep_for(1ms);
                throw std::runtime_error("job 2 ended with its instance");
              }
              std::this_thread::sleep_for(50ms);
              std::lock_guard lock(mutex);
              done.push_back(job.path);
            },
            {});
    FAIL() << "the failure was not told";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "job 1 failed");
  }
  EXPECT_EQ(done, std::vector<QString>{QStringLiteral("/out/0.doc")});
  EXPECT_FALSE(own.abandoned) << "the run's own instance holds the workbook";
}

}  // namespace
