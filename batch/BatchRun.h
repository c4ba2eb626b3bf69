#pragma once

#include <QString>
#include <cstdio>

#include "batch/BatchOptions.h"
#include "office/Engine.h"

namespace batch {

// How vellumkit-batch ends; the man page lists them.
enum ExitStatus : int {
  kPrinted = 0,       // the documents are written, or the check found nothing to refuse
  kRefused = 1,       // a run was or would be refused: the message says why
  kUsage = 2,         // the call's words were off
  kFailed = 3,        // the office or the program failed
  kInterrupted = 130  // a signal ended it: the program ends with 128 and its number
};

// Runs what the options ask for on the engine (null when the office could not be
// started): the program's messages and progress go to err, reports and the summary
// table to out. Returns the exit status: for several folders, the gravest of theirs.
int runBatch(const BatchOptions& options, office::Engine* engine, std::FILE* out, std::FILE* err);

}  // namespace batch
