#include "tests/glue/TestRun.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "tests/support/TestEngine.h"

int runAllTests(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // Runs from the main window keep their roster backups out of the user's own folders.
  QStandardPaths::setTestModeEnabled(true);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  testsupport::releaseSharedEngine();
  return result;
}
