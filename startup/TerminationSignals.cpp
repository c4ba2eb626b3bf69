/*
 * Sets and resets handlers from one signal list, so the two cannot differ.
 */
#include "startup/TerminationSignals.h"

#include <csignal>

namespace startup {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

}  // namespace

void catchTerminationSignals(void (*handler)(int)) {
  // Zeroed flags omit SA_RESTART, so interrupted blocking calls can fail with EINTR.
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

void releaseTerminationSignals() {
  for (int signal : kSignals) std::signal(signal, SIG_DFL);
}

}  // namespace startup
