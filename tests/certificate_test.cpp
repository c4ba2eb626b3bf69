// The word-processor half of a run on real files: template preparation and the merge.

#include "generation/GenerationRun.h"
#include "tests/support/Rosters.h"
#include "tests/support/TestEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

TEST(Probe, SampleRun) {
  REQUIRE_ENGINE();
  Workspace workspace;
  const QString bin = QCoreApplication::applicationDirPath();
  QFile::copy(bin + "/毕业证.dot", workspace.path("毕业证.dot"));
  QFile::copy(bin + "/毕业证数据.xls", workspace.path("毕业证数据.xls"));
  QDir().mkpath(workspace.path("out"));
  generation::RunInputs inputs{workspace.path("毕业证.dot"), workspace.path("毕业证数据.xls"), workspace.path("out"),
                               "1360827", text::buildDayNumerals(), QDate(2026, 6, 20)};
  auto outcome = generation::runGeneration(inputs, sharedEngine());
  if (outcome.message) printf("msg: %s\n", outcome.message->text.toStdString().c_str());
  for (auto f : QDir(workspace.path("out")).entryList(QDir::Files | QDir::Hidden)) printf("out: %s\n", f.toStdString().c_str());
  system(("rm -rf /tmp/probe && cp -r " + workspace.path("out").toStdString() + " /tmp/probe").c_str());
}

}  // namespace
