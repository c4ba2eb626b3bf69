#pragma once

#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "office/WordProcessor.h"

namespace office::lo {

// The documents of a merge, shared out among instances: the run's own begins at once
// with the first job, each further one joins as soon as it is up, and each takes the
// next job when it is free. The calling thread hears of each step. A failed job costs
// that job alone: the instance it failed on takes no more (it may be gone), the others
// go on with the rest, and once all are done the failure of the earliest failed job is
// rethrown, as one instance would have met it first. A job whose instance is found gone
// after it failed (an office that died while it waited for the job, as well as one the
// job ended) is given once more to an instance that is still there before it counts as
// failed.
//
// Worker is an instance, handed to the store, with gone(): whether its process has
// ended. Pool holds the further ones: size(),
// waitUntilUp(i, givenUp), which returns instance i once it has tried to start (null
// when it did not come up) or null as soon as givenUp() holds, and wake(), which has
// such waits look at givenUp() again.
template <typename Worker, typename Pool>
class MergeQueue {
 public:
  MergeQueue(const std::vector<MainDocument::MergeJob>& jobs, const Worker& own, Pool* helpers)
      : jobs_(jobs), own_(own), helpers_(helpers) {}

  template <typename Store>
  void run(Store&& store, const MainDocument::MergeProgress& progress) {
    std::vector<std::thread> workers;
    const int helpers = helpers_ ? std::min(helpers_->size(), static_cast<int>(jobs_.size()) - 1) : 0;
    workersStarted_ = 1 + helpers;
    workers.emplace_back([this, &store] { work(&own_, store); });
    for (int i = 0; i < helpers; ++i) {
      workers.emplace_back([this, i, &store] { work(join(i), store); });
    }
    std::unique_lock lock(mutex_);
    // Steps are counted, so that none taken before this thread first waits is missed.
    int stepsTold = 0;
    while (finished_ < static_cast<int>(workers.size())) {
      changed_.wait(lock, [&] { return steps_ != stepsTold; });
      stepsTold = steps_;
      const int done = recordsDone_;
      const QStringList inWork = inWork_.values();
      lock.unlock();
      if (progress) progress(done, inWork);
      lock.lock();
    }
    lock.unlock();
    for (auto& worker : workers) worker.join();
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  bool over() const { return next_ >= jobs_.size() && retries_.empty(); }

  // A further instance once it is up; null when it did not come up, or when no job is
  // left for it by then.
  const Worker* join(int i) {
    const Worker* helper = helpers_->waitUntilUp(i, [this] {
      std::lock_guard lock(mutex_);
      return over();
    });
    std::lock_guard lock(mutex_);
    return helper && !over() ? helper : nullptr;
  }

  // Changes what the waits for further instances look at: they are woken to see it.
  void stepped() {
    changed_.notify_all();
    if (helpers_) helpers_->wake();
  }

  template <typename Store>
  void work(const Worker* instance, Store& store) {
    while (instance) {
      size_t job = 0;
      {
        std::unique_lock lock(mutex_);
        // A job in work elsewhere may yet come back to be tried again here.
        changed_.wait(lock, [&] { return !over() || inWork_.isEmpty(); });
        if (over()) break;
        if (!retries_.empty()) {
          job = retries_.front();
          retries_.erase(retries_.begin());
        } else {
          job = next_++;
        }
        inWork_.insert(static_cast<int>(job), QFileInfo(jobs_[job].path).fileName());
        ++steps_;
      }
      stepped();
      bool stored = true;
      try {
        store(*instance, jobs_[job]);
      } catch (...) {
        stored = false;
        std::lock_guard lock(mutex_);
        if (instance->gone() && !retried_.count(job)) {
          retried_[job] = std::current_exception();
          retries_.push_back(job);
        } else {
          failLocked(job, std::current_exception());
        }
      }
      if (!stored) instance = nullptr;
      {
        std::lock_guard lock(mutex_);
        inWork_.remove(static_cast<int>(job));
        if (stored) recordsDone_ += jobs_[job].lastRecord - jobs_[job].firstRecord + 1;
        ++steps_;
      }
      stepped();
    }
    {
      std::lock_guard lock(mutex_);
      ++finished_;
      ++steps_;
      // The last instance to end tells the failure of a job no instance was left to retry.
      if (finished_ == workersStarted_) {
        for (size_t job : retries_) failLocked(job, retried_[job]);
        retries_.clear();
      }
    }
    stepped();
  }

  // The failure of the earliest job is the one told.
  void failLocked(size_t failedJob, std::exception_ptr failure) {
    if (failure_ && failedJob >= failedJob_) return;
    failure_ = failure;
    failedJob_ = failedJob;
  }

  const std::vector<MainDocument::MergeJob>& jobs_;
  const Worker& own_;
  Pool* helpers_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  size_t next_ = 0;
  int recordsDone_ = 0;
  int finished_ = 0;
  int steps_ = 0;
  QMap<int, QString> inWork_;
  std::vector<size_t> retries_;
  std::map<size_t, std::exception_ptr> retried_;
  int workersStarted_ = 0;
  std::exception_ptr failure_;
  size_t failedJob_ = 0;
};

}  // namespace office::lo
