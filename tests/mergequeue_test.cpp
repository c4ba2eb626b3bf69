// The sharing out of a merge's documents among instances, with instances that are
// plain objects: one that comes up late, one that never does, a job that fails.

#include "office/libreoffice/MergeQueue.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct FakeInstance {
  int id = 0;
  std::atomic<bool> dead = false;
  bool gone() const { return dead; }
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

// A failed job costs that job alone: its instance takes no more, the others do the
// rest, and the earliest failure is the one told once all are done.
TEST(MergeQueue, AFailedJobCostsItselfAloneAndTheEarliestFailureIsTold) {
  const auto work = jobs(6);
  FakeInstance own;
  FakePool pool(2);
  pool.bringUp(0);
  pool.bringUp(1);
  std::mutex mutex;
  std::vector<QString> done;
  std::map<int, int> jobsAfterFailureBy;
  std::set<int> failedInstances;
  try {
    Queue(work, own, &pool)
        .run(
            [&](const FakeInstance& instance, const office::MainDocument::MergeJob& job) {
              std::this_thread::sleep_for(10ms);
              std::lock_guard lock(mutex);
              if (failedInstances.count(instance.id)) ++jobsAfterFailureBy[instance.id];
              if (job.path.endsWith("3.doc") || job.path.endsWith("1.doc")) {
                failedInstances.insert(instance.id);
                throw std::runtime_error(job.path.toStdString());
              }
              done.push_back(job.path);
            },
            {});
    FAIL() << "the failures were not told";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "/out/1.doc");
  }
  std::sort(done.begin(), done.end());
  EXPECT_EQ(done, (std::vector<QString>{"/out/0.doc", "/out/2.doc", "/out/4.doc", "/out/5.doc"}));
  EXPECT_TRUE(jobsAfterFailureBy.empty()) << "an instance took a job after its own failed";
}

// A job whose instance is found gone after it failed (an office that died while it
// waited) is stored once more by one that is still there; one that fails again there
// is told. An instance that fails but lives on is not tried again: the job failed.
TEST(MergeQueue, AJobWhoseInstanceIsGoneIsTriedOnceMoreOnALiveOne) {
  const auto work = jobs(4);
  FakeInstance own;
  FakePool pool(1);
  pool.bringUp(0);
  std::mutex mutex;
  std::map<QString, int> tries;
  std::vector<QString> done;
  Queue(work, own, &pool)
      .run(
          [&](const FakeInstance& instance, const office::MainDocument::MergeJob& job) {
            std::this_thread::sleep_for(10ms);
            std::lock_guard lock(mutex);
            ++tries[job.path];
            if (&instance == &own && tries[job.path] == 1) {
              own.dead = true;
              throw std::runtime_error("the office has gone");
            }
            done.push_back(job.path);
          },
          {});
  EXPECT_EQ(done.size(), 4u) << "a job was lost with its office";
  EXPECT_EQ(std::count_if(tries.begin(), tries.end(), [](const auto& t) { return t.second == 2; }), 1);

  FakeInstance alone;
  int told = 0;
  try {
    Queue(jobs(2), alone, nullptr)
        .run(
            [&](const FakeInstance& instance, const office::MainDocument::MergeJob&) {
              const_cast<FakeInstance&>(instance).dead = true;
              throw std::runtime_error("gone");
            },
            {});
  } catch (const std::runtime_error&) {
    ++told;
  }
  EXPECT_EQ(told, 1) << "with no instance left to try it again, the failure is told";
}

}  // namespace
