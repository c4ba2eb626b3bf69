#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace office::lo {

// Ends an office process that does not answer a call in time: while armed, a thread of
// its own waits for the deadline and kills the process then, which makes the waiting
// call return with an error. Calls inside an armed call keep the outer bound; a call
// made meanwhile on another thread (a roster saved beside a class stored on the same
// office) keeps its own.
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
    int killsBefore_;
  };

 private:
  void watch();

  // The armed calls of one thread: how deep they are nested, and the outermost's deadline.
  struct Bound {
    int depth = 0;
    std::chrono::steady_clock::time_point deadline;
  };
  std::optional<std::chrono::steady_clock::time_point> earliestDeadline() const;

  const std::atomic<pid_t>& process_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::thread::id, Bound> bounds_;
  // How often the process was ended: a call whose bound passed sees one more than when
  // it was armed, whatever other threads arm meanwhile.
  int kills_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace office::lo
