/*
 * A single thread sleeps until the deadline that the outermost Arm sets under the mutex, then
 * kills the process; each change wakes it to reread the shared state.
 */
#include "office/libreoffice/Watchdog.h"

#include <csignal>

namespace office::lo {

// thread_ is declared last, so the mutex and state exist before watch() uses them.
Watchdog::Watchdog(const std::atomic<pid_t>& process) : process_(process), thread_([this] { watch(); }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // Joined outside the lock, which watch() needs to see stopping_.
  thread_.join();
}

void Watchdog::watch() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!deadline_) {
      changed_.wait(lock);
    } else if (changed_.wait_until(lock, *deadline_) == std::cv_status::timeout && deadline_ &&
               std::chrono::steady_clock::now() >= *deadline_) {
      // Cleared so that one arming kills at most once.
      deadline_.reset();
      fired_ = true;
      // kill() with zero or a negative pid would signal whole process groups.
      if (const pid_t pid = process_.load(); pid > 0) kill(pid, SIGKILL);
    }
  }
}

Watchdog::Arm::Arm(Watchdog& watchdog, std::chrono::milliseconds limit) : watchdog_(watchdog) {
  std::lock_guard lock(watchdog_.mutex_);
  // Depth 0 becomes 1 for the outermost; a nested Arm sees 1 and leaves the deadline alone.
  outermost_ = watchdog_.depth_++ == 0;
  if (outermost_) {
    watchdog_.fired_ = false;
    watchdog_.deadline_ = std::chrono::steady_clock::now() + limit;
  }
  watchdog_.changed_.notify_all();
}

bool Watchdog::Arm::fired() const {
  // Set by the watching thread: read under the same lock.
  std::lock_guard lock(watchdog_.mutex_);
  return watchdog_.fired_;
}

Watchdog::Arm::~Arm() {
  std::lock_guard lock(watchdog_.mutex_);
  --watchdog_.depth_;
  if (outermost_) watchdog_.deadline_.reset();
  watchdog_.changed_.notify_all();
}

}  // namespace office::lo
