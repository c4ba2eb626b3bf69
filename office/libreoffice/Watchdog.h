#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace office::lo {

// Ends an office process that does not answer a call in time: while armed, a thread of
// its own waits for the deadline and kills the process then, which makes the waiting
// call return with an error. Calls inside an armed call keep the outer bound.
class Watchdog {
 public:
  explicit Watchdog(const std::atomic<pid_t>& process);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  class Arm {
   public:
    Arm(Watchdog& watchdog, std::chrono::milliseconds limit);
    ~Arm();
    Arm(const Arm&) = delete;
    Arm& operator=(const Arm&) = delete;
    // Whether the bound passed and the process was killed.
    bool fired() const;
    bool outermost() const { return outermost_; }

   private:
    Watchdog& watchdog_;
    bool outermost_;
  };

 private:
  void watch();

  const std::atomic<pid_t>& process_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  int depth_ = 0;
  bool fired_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace office::lo
