// A run in a process of its own, for a test to end with a signal: prints "merging" once
// the first class's document is being made, and how the run ended.

#include <QApplication>
#include <cstdio>

#include "generation/GenerationRun.h"
#include "office/EngineLoader.h"
#include "office/libreoffice/LoEngine.h"
#include "shell/Termination.h"
#include "tests/support/Workspace.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc < 2) return 2;
  office::lo::LoEngine engine(office::findOfficeProgramDir());
  const shell::TerminationHandler termination(&engine);
  generation::RunProgress progress;
  QObject::connect(&progress, &generation::RunProgress::advanced, [](const QString&, int done, int) {
    if (done == 1) std::printf("merging\n");
    std::fflush(stdout);
  });
  const auto outcome =
      generation::runGeneration(testsupport::runInputs(QString::fromLocal8Bit(argv[1])), &engine, &progress);
  if (shell::terminationRequested()) {
    std::printf("ended on request\n");
  } else {
    std::printf("ended: %s\n", outcome.message ? qPrintable(outcome.message->text) : "done");
  }
  return 0;
}
