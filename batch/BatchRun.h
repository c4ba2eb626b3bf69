#pragma once

#include <QString>
#include <cstdio>
#include <functional>
#include <memory>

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

// Starts the office: an engine, or null when it could not be started, having said why.
// The runner lets go of it when it needs a new one, and at its end.
using EngineStart = std::function<std::shared_ptr<office::Engine>()>;

// Runs what the options ask for on an engine it starts; after a folder the office
// failed on, the next folder of a year group gets a new one. The program's messages and
// progress go to err, reports and the summary table to out. Returns the exit status:
// for several folders, the gravest of theirs.
int runBatch(const BatchOptions& options, const EngineStart& startEngine, std::FILE* out, std::FILE* err);

}  // namespace batch
