#pragma once

namespace startup {

// The signals that end the program cleanly in every front end: SIGTERM, SIGHUP (a
// logout) and SIGINT (Ctrl+C). The handler may do only what a signal handler may.
void catchTerminationSignals(void (*handler)(int));
// Back to the default: the next such signal ends the program at once.
void releaseTerminationSignals();

}  // namespace startup
