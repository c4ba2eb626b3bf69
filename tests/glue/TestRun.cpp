#include "tests/glue/TestRun.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

#include "tests/support/TestEngine.h"

namespace {

// What ctest takes for a test program that skipped (SKIP_RETURN_CODE): a program none
// of whose tests failed but some skipped is counted, and named, as skipped.
constexpr int kSkipped = 77;

// The tests that skipped, each with its reason, in the program's last lines.
int skippedTests() {
  const auto& unit = *testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const auto& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const auto& result = *suite.GetTestInfo(t)->result();
      if (!result.Skipped()) continue;
      const char* reason = result.total_part_count() > 0 ? result.GetTestPartResult(0).message() : "";
      std::printf("SKIPPED %s.%s: %s\n", suite.name(), suite.GetTestInfo(t)->name(), reason);
    }
  }
  return unit.skipped_test_count();
}

// Every test starts with the settings of a first start: what one test's window kept is
// no other's, nor the user's.
class FreshSettings : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { QSettings().clear(); }
};

}  // namespace

int runAllTests(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // Runs from the main window keep their roster backups out of the user's own folders.
  QStandardPaths::setTestModeEnabled(true);
  const QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
  const int result = RUN_ALL_TESTS();
  testsupport::releaseSharedEngine();
  if (result == 0 && skippedTests() > 0) return kSkipped;
  return result;
}
