/*
 * Runs the watchdog against real child processes and timed calls on one or more threads. Each test
 * reads two witnesses: the signal that ended the child, and fired() on an arm. The child's pid
 * reaches the watchdog as a reference to an atomic inside the sleeper, so the sleeper is declared
 * first and outlives it. Time is real here, so bounds and holds lie far apart.
 */
#include "office/libreoffice/Watchdog.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using office::lo::Watchdog;

// A process for the watchdog to end: a child that sleeps, ended with the test.
class Sleeper {
 public:
  Sleeper() {
    pid_ = fork();
    if (pid_ == 0) {
      execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
      // Reached only when exec fails; _exit skips the exit handlers copied from the test process.
      _exit(127);
    }
    process_ = pid_;
  }
  ~Sleeper() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  const std::atomic<pid_t>& process() const { return process_; }
  // Whether it was killed by now.
  bool killed() {
    int status = 0;
    // WNOHANG gives 0 while the child still runs, which leaves the answer false.
    if (!reaped_ && waitpid(pid_, &status, WNOHANG) == pid_)
      reaped_ = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return reaped_;
  }

 private:
  pid_t pid_ = -1;
  std::atomic<pid_t> process_{-1};
  bool reaped_ = false;
};

// One call on a thread of its own: armed after a while, with a bound, held so long.
struct Call {
  std::chrono::milliseconds startsAfter;
  std::chrono::milliseconds bound;
  std::chrono::milliseconds holds;
};

TEST(Watchdog, ACallOnEachThreadKeepsItsOwnBound) {
  struct Case {
    const char* what;
    std::vector<Call> calls;
    bool killed;
  };
  // In the first case the second call is due at 50 + 200 = 250ms but held until 1550ms, so it
  // fires although its neighbour may take 10000ms.
  const std::vector<Case> cases{
      {"a short call beside a long one", {{0ms, 10000ms, 1500ms}, {50ms, 200ms, 1500ms}}, true},
      {"a call still running after the one before it ended", {{0ms, 300ms, 50ms}, {20ms, 300ms, 1500ms}}, true},
      {"calls within their bounds", {{0ms, 5000ms, 100ms}, {20ms, 5000ms, 150ms}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sleeper sleeper;
    Watchdog watchdog(sleeper.process());
    std::atomic<int> fired = 0;
    std::vector<std::thread> threads;
    for (const Call& call : c.calls) {
      threads.emplace_back([&, call] {
        std::this_thread::sleep_for(call.startsAfter);
        Watchdog::Arm arm(watchdog, call.bound);
        std::this_thread::sleep_for(call.holds);
        if (arm.fired()) ++fired;
      });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(sleeper.killed(), c.killed);
    EXPECT_EQ(fired > 0, c.killed);
  }
}

TEST(Watchdog, ACallNestedInAnotherKeepsTheOuterBound) {
  Sleeper sleeper;
  Watchdog watchdog(sleeper.process());
  {
    Watchdog::Arm outer(watchdog, 300ms);
    { Watchdog::Arm inner(watchdog, 10000ms); }
    // Past the outer 300ms, far short of the inner 10000ms.
    std::this_thread::sleep_for(800ms);
    EXPECT_TRUE(outer.fired());
  }
  EXPECT_TRUE(sleeper.killed());
}

}  // namespace
