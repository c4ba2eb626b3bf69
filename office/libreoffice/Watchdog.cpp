/*
 * Bounds blocking calls by killing the process they wait on. Each Arm enters its thread's deadline
 * in a shared map, and one watching thread sleeps until the earliest. One mutex guards the map,
 * kill count and stop flag, and arming or disarming wakes the watcher to recompute its wait.
 */
#include "office/libreoffice/Watchdog.h"

#include <csignal>

namespace office::lo {

// thread_ must stay the last member: watch() uses the others as soon as it starts.
Watchdog::Watchdog(const std::atomic<pid_t>& process) : process_(process), thread_([this] { watch(); }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // Joined outside the lock, which the watcher must retake to see stopping_.
  thread_.join();
}

std::optional<std::chrono::steady_clock::time_point> Watchdog::earliestDeadline() const {
  std::optional<std::chrono::steady_clock::time_point> earliest;
  for (const auto& [thread, bound] : bounds_) {
    if (!earliest || bound.deadline < *earliest) earliest = bound.deadline;
  }
  return earliest;
}

void Watchdog::watch() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const auto deadline = earliestDeadline();
    if (!deadline) {
      changed_.wait(lock);
    } else if (changed_.wait_until(lock, *deadline) == std::cv_status::timeout) {
      const auto now = earliestDeadline();
      // The timed-out call may have ended before the wait regained the lock, so the deadline is
      // checked afresh.
      if (!now || std::chrono::steady_clock::now() < *now) continue;
      // The process ends, and with it every call armed on it.
      bounds_.clear();
      ++kills_;
      if (const pid_t pid = process_.load(); pid > 0) kill(pid, SIGKILL);
    }
  }
}

Watchdog::Arm::Arm(Watchdog& watchdog, std::chrono::milliseconds limit) : watchdog_(watchdog) {
  std::lock_guard lock(watchdog_.mutex_);
  killsBefore_ = watchdog_.kills_;
  Bound& bound = watchdog_.bounds_[std::this_thread::get_id()];
  // Depth goes from 0 to 1 here; a nested Arm makes it 2 and its limit is ignored.
  outermost_ = bound.depth++ == 0;
  if (outermost_) bound.deadline = std::chrono::steady_clock::now() + limit;
  watchdog_.changed_.notify_all();
}

bool Watchdog::Arm::fired() const {
  // Set by the watching thread: read under the same lock.
  std::lock_guard lock(watchdog_.mutex_);
  return watchdog_.kills_ > killsBefore_;
}

Watchdog::Arm::~Arm() {
  std::lock_guard lock(watchdog_.mutex_);
  // Once the process was ended the bounds went with it.
  if (auto bound = watchdog_.bounds_.find(std::this_thread::get_id());
      bound != watchdog_.bounds_.end() && --bound->second.depth == 0) {
    watchdog_.bounds_.erase(bound);
  }
  watchdog_.changed_.notify_all();
}

}  // namespace office::lo
