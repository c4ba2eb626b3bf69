// Start-up as a teacher meets it: no office, a second copy, a crashed first copy.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <functional>

#include "generation/RunInputs.h"
#include "office/EngineLoader.h"
#include "office/OfficeError.h"
#include "office/libreoffice/Instance.h"
#include "shell/Form1.h"
#include "shell/MainModule.h"
#include "shell/Messages.h"
#include "shell/RunningCopy.h"
#include "startup/ProgramFiles.h"
#include "tests/glue/Glue.h"
#include "tests/support/TestEngine.h"
#include "tests/support/Workspace.h"

using namespace testsupport;

namespace {

// Each test adjusts options first and then calls start(), which runs shell::Main to its end; what
// happened is read afterwards from messages, windowShown and officeWhileOpen. The lock file lies
// in the test's own workspace, so a test does not meet the lock of a program the tester has open.
class StartupTest : public testing::Test {
 protected:
  void SetUp() override {
    options.engineModulePath = QStringLiteral(VELLUMKIT_ENGINE_MODULE);
    options.lockPath = workspace.path(QStringLiteral("vellumkit.lock"));
    // The handler captures this, so TearDown has to put the previous one back before the fixture
    // is destroyed.
    previous = shell::setMessageHandler([this](const QString& text, shell::MessageIcon) { messages << text; });
  }
  void TearDown() override { shell::setMessageHandler(previous); }

  // Runs start-up; the main window, if it comes, is looked at and closed by its close box.
  void start() {
    // shell::Main does not return while the window is open, so the look at it has to come from a
    // timer that fires inside its event loop. If start-up ends without a window, the timer finds
    // nothing to close and ends with this function.
    QTimer closer;
    closer.setInterval(50);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      // The cast gives null when no modal widget is active or another one is, and the next tick 50
      // ms later tries again.
      if (auto* form = qobject_cast<shell::Form1*>(QApplication::activeModalWidget())) {
        windowShown = true;
        // Counted before close(), because the office is expected to be gone once the window has
        // closed.
        officeWhileOpen = officeProcessesOfThisProcess();
        form->close();
      }
    });
    closer.start();
    shell::Main(options);
  }

  Workspace workspace;
  shell::StartupOptions options;
  shell::MessageHandler previous;
  QStringList messages;
  bool windowShown = false;
  int officeWhileOpen = 0;
};

// The lock is taken beforehand so that both refusals are possible. The single message then proves
// that a missing module is reported before the lock is tried.
TEST_F(StartupTest, WithoutTheOfficeModuleItAsksForTheOfficeAndEnds) {
  options.engineModulePath = workspace.path(QStringLiteral("libvellumkit_libreoffice.so"));
  QLockFile otherCopy(options.lockPath);
  ASSERT_TRUE(otherCopy.tryLock(0));
  start();
  EXPECT_EQ(messages, QStringList{shell::kNotInstalledMessage}) << "the second-copy test must not run";
  EXPECT_FALSE(windowShown);
}

// The module path stays as SetUp left it and the folder named here is not created, so what is
// lacking is the office and not the module.
TEST_F(StartupTest, WithoutLibreOfficeItAsksForTheOfficeAndEnds) {
  options.officeProgramDir = workspace.path(QStringLiteral("no-office"));
  start();
  EXPECT_EQ(messages, QStringList{shell::kNotInstalledMessage});
  EXPECT_FALSE(windowShown);
}

// The office is found where it is installed, not where the build found it.
TEST(OfficeLocation, TheVariableWinsElseTheFirstUsualPlaceThatHoldsAnOffice) {
  Workspace workspace;
  const QString empty = workspace.path(QStringLiteral("empty/program"));
  const QString office = workspace.path(QStringLiteral("opt/libreoffice/program"));
  // Both folders exist but just the second gets files, so passing over the first shows that an
  // existing folder is not enough.
  QDir().mkpath(empty);
  QDir().mkpath(office);
  QFile binary(office + QStringLiteral("/soffice.bin"));
  ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
  binary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  binary.close();
  workspace.writeFile(QStringLiteral("opt/libreoffice/program/libuno_sal.so.3"), "");

  // A null array means the variable was unset, as opposed to set but empty, and the end of the
  // test restores whichever it was. The checks in between are EXPECTs, which carry on after a
  // failure; an ASSERT would return and leave the changed variable to later tests.
  const QByteArray saved = qgetenv(office::kOfficeProgramDirVariable);
  qunsetenv(office::kOfficeProgramDirVariable);
  EXPECT_EQ(office::findOfficeProgramDir({empty, office}), office);
  EXPECT_EQ(office::findOfficeProgramDir({empty}), QString());
  // The value ends in a slash and the expected result does not. The folder holds no office and is
  // still the answer, so the variable is not passed over in favour of the list.
  qputenv(office::kOfficeProgramDirVariable, QFile::encodeName(empty + QLatin1Char('/')));
  EXPECT_EQ(office::findOfficeProgramDir({office}), empty) << "the variable names the office to use";
  if (saved.isNull()) {
    qunsetenv(office::kOfficeProgramDirVariable);
  } else {
    qputenv(office::kOfficeProgramDirVariable, saved);
  }
  // A folder without an office is said as such at start.
  EXPECT_EQ(office::startEngine(QStringLiteral(VELLUMKIT_ENGINE_MODULE), empty).status,
            office::EngineStart::Status::NotInstalled);
}

// A second start asks the running copy to bring its window forward; with none running,
// nobody answers.
TEST(RunningCopy, ASecondStartBringsTheRunningWindowForward) {
  Workspace workspace;
  const QString socket = workspace.path(QStringLiteral("vellumkit.lock.socket"));
  EXPECT_FALSE(shell::RunningCopy::askToComeForward(socket));
  int raised = 0;
  const shell::RunningCopy running(socket, [&] { ++raised; });
  EXPECT_TRUE(shell::RunningCopy::askToComeForward(socket));
  for (int i = 0; i < 100 && raised == 0; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  EXPECT_EQ(raised, 1);
}

// The office is what the tests test against: a test program run where there is none
// fails, and says so, where it would have passed by skipping.
TEST(OfficeTests, FailWhereThereIsNoOffice) {
  Workspace workspace;
  QProcess tests;
  auto environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(office::kOfficeProgramDirVariable), workspace.root());
  tests.setProcessEnvironment(environment);
  tests.setProcessChannelMode(QProcess::MergedChannels);
  tests.start(QCoreApplication::applicationDirPath() + QStringLiteral("/roster_test"),
              {QStringLiteral("--gtest_filter=RosterTest.TheTypicalRunPrintsClassesOneAndThree")});
  ASSERT_TRUE(tests.waitForFinished(60000));
  const QString output = QString::fromUtf8(tests.readAll());
  EXPECT_EQ(tests.exitCode(), 1) << output.toStdString();
  EXPECT_TRUE(
      output.contains(QStringLiteral("LibreOffice not found at %1: the office tests cannot run").arg(workspace.root())))
      << output.toStdString();
  EXPECT_FALSE(output.contains(QStringLiteral("SKIPPED")));
}

// The module shows nothing but its entry and the types that cross: a failure inside it
// reaches the program as the OfficeError it threw, with its cause.
TEST(OfficeModule, ItsFailuresReachTheProgramAsOfficeErrors) {
  REQUIRE_OFFICE();
  auto started = office::startEngine(QStringLiteral(VELLUMKIT_ENGINE_MODULE));
  ASSERT_TRUE(started.engine) << started.error.toStdString();
  Workspace workspace;
  const QString garbage = workspace.path(QStringLiteral("毕业证数据.xls"));
  QFile file(garbage);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a workbook\n");
  file.close();
  try {
    started.engine->spreadsheet().open(garbage);
    ADD_FAILURE() << "a file that is no workbook opened";
  } catch (const office::OfficeError& error) {
    EXPECT_EQ(error.number(), office::OfficeError::FileFailed);
    EXPECT_FALSE(error.cause().isEmpty()) << error.description().toStdString();
  }
}

// An office left to itself tests its graphics at every start of a profile that never
// recorded its version, a second of the start and of every further instance's start.
TEST(OfficeInstance, StartsWithoutItsGraphicsSelfTests) {
  REQUIRE_OFFICE();
  const office::lo::Instance instance(office::findOfficeProgramDir());
  EXPECT_TRUE(QFile::exists(instance.profileFolder() + QStringLiteral("/user/registrymodifications.xcu")));
  EXPECT_FALSE(QFile::exists(instance.profileFolder() + QStringLiteral("/user/GraphicsRenderTests.log")));
}

// A new profile makes the office set itself up and start a second time; the program
// keeps a set-up one in the user's cache folder, so that its next office starts once.
// A kept profile the office cannot use is set aside for a new one.
TEST(OfficeInstance, StartsOnceFromTheProfileKeptByTheLastStart) {
  REQUIRE_OFFICE();
  Workspace workspace;
  // A home of its own, whose cache folder no other office of the tests shares.
  const QByteArray homeBefore = qgetenv("HOME");
  qputenv("HOME", workspace.root().toUtf8());
  const QString cache =
      QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/vellumkit/");
  static QStringList logged;
  logged.clear();
  const QtMessageHandler previousHandler =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { logged << message; });
  const auto startsAgain = [] { return logged.filter(QStringLiteral("set up a new profile")).size(); };
  const auto keptProfiles = [&] {
    return QDir(cache).entryList({QStringLiteral("office-profile-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
  };
  { const office::lo::Instance first(office::findOfficeProgramDir()); }
  const int afterFirst = startsAgain();
  const QStringList kept = keptProfiles();
  { const office::lo::Instance second(office::findOfficeProgramDir()); }
  const int afterSecond = startsAgain();
  // A kept profile damaged: the office still starts, and the profile it set up is kept.
  if (!kept.isEmpty()) {
    QFile::remove(cache + kept.front() + QStringLiteral("/user/registrymodifications.xcu"));
    QDir(cache + kept.front()).mkpath(QStringLiteral("user/registrymodifications.xcu/not-a-file"));
  }
  bool startedOnDamage = false;
  try {
    const office::lo::Instance third(office::findOfficeProgramDir());
    startedOnDamage = third.pid() > 0;
  } catch (const office::OfficeError& error) {
    ADD_FAILURE() << error.description().toStdString();
  }
  qInstallMessageHandler(previousHandler);
  qputenv("HOME", homeBefore);
  EXPECT_EQ(afterFirst, 1) << logged.join('\n').toStdString();
  EXPECT_EQ(kept.size(), 1);
  EXPECT_EQ(afterSecond, 1) << "the second office set up a profile of its own";
  EXPECT_TRUE(startedOnDamage);
  EXPECT_EQ(keptProfiles().size(), 1);
}

TEST_F(StartupTest, ASecondCopyIsRefusedOnceAndItsOfficeEnds) {
  REQUIRE_OFFICE();
  QLockFile firstCopy(options.lockPath);
  ASSERT_TRUE(firstCopy.tryLock(0));
  start();
  EXPECT_EQ(messages, QStringList{shell::kAlreadyRunningMessage});
  EXPECT_FALSE(windowShown);
  EXPECT_EQ(officeProcessesOfThisProcess(), 0);
  EXPECT_TRUE(firstCopy.isLocked()) << "the first copy is not affected";
}

TEST_F(StartupTest, TheLockOfACrashedCopyDoesNotRefuseTheNextStart) {
  REQUIRE_OFFICE();
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  QFile lock(options.lockPath);
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.write(QByteArray::number(dead) + "\nvellumkit\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  lock.close();
  start();
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(windowShown);
}

TEST_F(StartupTest, TheOfficeRunsWhileTheWindowIsOpenAndIsGoneAfterIt) {
  REQUIRE_OFFICE();
  start();
  EXPECT_TRUE(windowShown);
  EXPECT_EQ(officeWhileOpen, 1);
  EXPECT_EQ(officeProcessesOfThisProcess(), 0);
  EXPECT_FALSE(QFile::exists(options.lockPath)) << "the lock is released at the end";
}

// The office warms up on copies of the samples once the window is drawn, while the
// teacher looks at it: the samples themselves are only read, no lock is left beside them.
TEST_F(StartupTest, TheOfficeWarmsUpOnCopiesOfTheSamplesWhileTheWindowIsOpen) {
  REQUIRE_OFFICE();
  static QStringList logged;
  logged.clear();
  const QtMessageHandler previousHandler =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { logged << message; });
  const QString samples = startup::ProgramFiles::ofThisProgram().samplesFolder;
  const QByteArray roster = readFile(generation::rosterPathIn(samples));
  QTimer closer;
  closer.setInterval(50);
  QElapsedTimer waited;
  waited.start();
  // A teacher's class lays its certificates out on further instances too: they start
  // once the office is warm.
  const int wantedOffices = QThread::idealThreadCount() > 1 ? 2 : 1;
  int mostOffices = 0;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* form = qobject_cast<shell::Form1*>(QApplication::activeModalWidget());
    const bool warm = logged.filter(QStringLiteral("the office is warmed up")).size() == 1;
    mostOffices = std::max(mostOffices, officeProcessesOfThisProcess());
    if (form && ((warm && mostOffices >= wantedOffices) || waited.elapsed() > 20000)) form->close();
  });
  closer.start();
  shell::Main(options);
  qInstallMessageHandler(previousHandler);
  EXPECT_EQ(logged.filter(QStringLiteral("the office is warmed up")).size(), 1) << logged.join('\n').toStdString();
  EXPECT_GE(mostOffices, wantedOffices) << "no further instance started while the window was open";
  EXPECT_EQ(officeProcessesOfThisProcess(), 0);
  EXPECT_EQ(readFile(generation::rosterPathIn(samples)), roster);
  EXPECT_TRUE(QDir(samples).entryList({QStringLiteral(".~lock.*")}, QDir::Hidden | QDir::Files).isEmpty());
}

// Polls the condition about every 50 ms and gives false once the seconds have passed. The
// condition is tried before the clock, so one that already holds returns at once. The sleep
// handles no events, so the condition must not depend on this thread's event loop.
bool waitFor(const std::function<bool()>& condition, int seconds) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > seconds * 1000) return false;
    QThread::msleep(50);
  }
  return true;
}

TEST_F(StartupTest, TheOfficeDiesWithAProgramThatCrashes) {
  REQUIRE_OFFICE();
  QProcess program;
  auto environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), workspace.root());
  program.setProcessEnvironment(environment);
  program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vellumkit"));
  ASSERT_TRUE(program.waitForStarted());
  ASSERT_TRUE(waitFor([&] { return officeProcessesOf(program.processId()) == 1; }, 30)) << "no office started";
  QThread::sleep(3);  // the office is up and the main window shown
  ASSERT_EQ(program.state(), QProcess::Running);
  const qint64 pid = program.processId();
  kill(static_cast<pid_t>(pid), SIGKILL);
  program.waitForFinished();
  EXPECT_TRUE(waitFor([&] { return officeProcessesOf(pid) == 0; }, 10)) << "the office outlived the program";

  // What the killed copy left in the temporary folder (its office's work folder, with
  // the students' data of a run, and its pipes) goes at the next start.
  const QString left = QStringLiteral("vellumkit-%1-").arg(pid);
  auto leftovers = [&] {
    QStringList found;
    for (const QString& name : QDir::temp().entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
      if (name.contains(left)) found << name;
    }
    for (const QString& name : QDir(QStringLiteral("/tmp")).entryList(QDir::System | QDir::Files)) {
      if (name.contains(left)) found << name;
    }
    return found;
  };
  EXPECT_FALSE(leftovers().isEmpty()) << "a killed program cannot clean up after itself";
  start();
  EXPECT_TRUE(windowShown);
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

}  // namespace
