#pragma once

namespace office {
class Engine;
}

namespace batch {

// SIGINT (Ctrl+C), SIGTERM and SIGHUP end the office at once, so that the run waiting
// on it unwinds as the window's does: the roster whole, no half-written document. The
// program then says so and ends; no further folder is begun.
class Interruption {
 public:
  Interruption();
  ~Interruption();
  Interruption(const Interruption&) = delete;
  Interruption& operator=(const Interruption&) = delete;

  // The engine whose offices a signal ends, from now on; null for none.
  static void watch(office::Engine* engine);
  static bool requested();
  // As shells expect of a program a signal ended: 128 and its number (130 for Ctrl+C,
  // 143 for SIGTERM, 129 for SIGHUP).
  static int exitStatus();
};

}  // namespace batch
