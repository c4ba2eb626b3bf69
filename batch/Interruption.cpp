/*
 * Links the signal handler to the run through three atomics: the handler sets them and abandons
 * the watched engine, and the run asks requested() afterwards.
 */
#include "batch/Interruption.h"

#include <atomic>

#include "office/Engine.h"
#include "startup/TerminationSignals.h"

namespace batch {

namespace {

std::atomic<office::Engine*> currentEngine{nullptr};
std::atomic<bool> wasRequested{false};
std::atomic<int> endingSignal{0};

// Only what a signal handler may do: a flag and a kill.
void onSignal(int number) {
  // Stored before the flag, so that whoever sees the request also finds its signal number.
  endingSignal = number;
  wasRequested = true;
  if (auto* engine = currentEngine.load()) engine->abandon();
}

}  // namespace

Interruption::Interruption() { startup::catchTerminationSignals(onSignal); }

// The pointer is not owned: it must be replaced before its engine is destroyed.
void Interruption::watch(office::Engine* engine) { currentEngine = engine; }

Interruption::~Interruption() {
  startup::releaseTerminationSignals();
  currentEngine = nullptr;
}

bool Interruption::requested() { return wasRequested; }

int Interruption::exitStatus() { return 128 + endingSignal.load(); }

}  // namespace batch
