#pragma once

namespace office {
class Engine;
}

namespace shell {

// SIGTERM, SIGHUP (a logout) and SIGINT end the program cleanly: the office is ended at
// once, so that a run waiting on it unwinds (leaving no half-written file and removing
// its working files), every window closes, and start-up returns as after 取消. No
// message is shown for a run ended so.
class TerminationHandler {
 public:
  explicit TerminationHandler(office::Engine* engine);
  ~TerminationHandler();
  TerminationHandler(const TerminationHandler&) = delete;
  TerminationHandler& operator=(const TerminationHandler&) = delete;
};

bool terminationRequested();

}  // namespace shell
