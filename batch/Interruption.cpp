#include "batch/Interruption.h"

#include <atomic>
#include <csignal>

#include "office/Engine.h"

namespace batch {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<office::Engine*> currentEngine{nullptr};
std::atomic<bool> wasRequested{false};

// Only what a signal handler may do: a flag and a kill.
void onSignal(int) {
  wasRequested = true;
  if (auto* engine = currentEngine.load()) engine->abandon();
}

}  // namespace

Interruption::Interruption(office::Engine* engine) {
  currentEngine = engine;
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

Interruption::~Interruption() {
  for (int signal : kSignals) std::signal(signal, SIG_DFL);
  currentEngine = nullptr;
}

bool Interruption::requested() { return wasRequested; }

}  // namespace batch
