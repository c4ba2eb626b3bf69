#include "shell/Termination.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <atomic>
#include <memory>

#include "office/Engine.h"
#include "startup/TerminationSignals.h"

namespace shell {

namespace {

std::atomic<office::Engine*> currentEngine{nullptr};
std::atomic<bool> requested{false};
int wakeUp[2] = {-1, -1};

// Only what a signal handler may do: a flag, a kill, a write.
void onSignal(int) {
  requested = true;
  if (auto* engine = currentEngine.load()) engine->abandon();
  const char byte = 1;
  // The pipe does not block: when it is full the write fails, and nothing is to be done,
  // for the window is being closed already.
  if (wakeUp[1] >= 0 && write(wakeUp[1], &byte, 1) < 0) return;
}

std::unique_ptr<QSocketNotifier>& notifier() {
  static std::unique_ptr<QSocketNotifier> instance;
  return instance;
}

}  // namespace

TerminationHandler::TerminationHandler(office::Engine* engine) {
  currentEngine = engine;
  if (pipe2(wakeUp, O_NONBLOCK | O_CLOEXEC) == 0) {
    notifier() = std::make_unique<QSocketNotifier>(wakeUp[0], QSocketNotifier::Read);
    QObject::connect(notifier().get(), &QSocketNotifier::activated, [] {
      char byte = 0;
      if (::read(wakeUp[0], &byte, 1) >= 0) QApplication::closeAllWindows();
    });
  }
  startup::catchTerminationSignals(onSignal);
}

TerminationHandler::~TerminationHandler() {
  startup::releaseTerminationSignals();
  currentEngine = nullptr;
  notifier().reset();
  for (int& end : wakeUp) {
    if (end >= 0) close(end);
    end = -1;
  }
}

bool terminationRequested() { return requested; }

}  // namespace shell
