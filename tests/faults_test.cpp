// Faults of a real desktop, each injected for real into a run on real files: locks of
// offices dead and alive, read-only and full folders, an office killed or stopped, the
// program told to end, a roster behind a link. Each case says what the teacher is told,
// what the roster and the output folder hold, and what is left in the temporary folder.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>
#include <QThread>
#include <QUrl>
#include <array>
#include <barrier>
#include <csignal>
#include <cstring>
#include <random>
#include <thread>

#include "generation/ClassMerge.h"
#include "generation/GenerationRun.h"
#include "office/EngineLoader.h"
#include "office/libreoffice/EngineFailure.h"
#include "office/libreoffice/LoEngine.h"
#include "tests/glue/Glue.h"
#include "tests/support/FailingSpreadsheet.h"
#include "tests/support/Pdf.h"
#include "tests/support/Rosters.h"
#include "tests/support/Templates.h"
#include "tests/support/TestEngine.h"
#include "tests/support/Workspace.h"

using namespace testsupport;

namespace {

namespace lo = office::lo;

QStringList entries(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What this process keeps in the temporary folder: work folders and office pipes.
QStringList ownTemporaryFiles(qint64 pid = getpid()) {
  const QString id = QStringLiteral("vellumkit-%1-").arg(pid);
  QStringList own;
  for (const QString& name : QDir::temp().entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    if (name.startsWith(id) || name.contains(QStringLiteral("_") + id)) own << name;
  }
  return own;
}

QString cellI2(const QString& rosterPath) {
  auto book = sharedEngine()->spreadsheet().open(rosterPath);
  const QString marker = book->sheet(QStringLiteral("附件")).value(QStringLiteral("I2")).toText();
  book->close(false);
  return marker;
}

// A small file system of our own at a folder, for faults a plain folder cannot show
// to root: read-only, or nearly full.
class Mount {
 public:
  Mount(const QString& folder, const QString& options) : folder_(folder) {
    QDir().mkpath(folder);
    mounted_ = mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.toLatin1().constData()) == 0;
  }
  ~Mount() {
    if (mounted_) umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool makeReadOnly() {
    return mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  QString folder_;
  bool mounted_ = false;
};

class FaultTest : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_ENGINE();
    useFolder(workspace.root());
  }

  void useFolder(const QString& folder) {
    inputs = runInputs(folder);
    inputs.outputFolder = workspace.path(QStringLiteral("out"));
    inputs.backupFolder = workspace.path(QStringLiteral("backups"));
  }

  // Every class ticked unless ticks are given.
  void writeFiles(const std::vector<int>& classSizes = {3, 4}, std::vector<office::CellValue> ticks = {}) {
    if (ticks.empty()) ticks.assign(classSizes.size(), tick);
    const QString source = workspace.writeFile(QStringLiteral("template.fodt"), certificateTemplate(standardBoxes()));
    convertDocument(source, inputs.templatePath, QStringLiteral("MS Word 97 Vorlage"));
    QFile::remove(source);
    const QString roster =
        workspace.writeWorkbook(QStringLiteral("roster.xls"), rosterBook(classesOfSizes(classSizes), ticks));
    QFile::remove(inputs.rosterPath);
    ASSERT_TRUE(QFile::rename(roster, inputs.rosterPath));
    before = readFile(inputs.rosterPath);
  }

  // Starts a run in a program of its own and sends it the signal half a second into the
  // merge; its process id, or 0 when it never reached the merge (output says why).
  qint64 signalInTheMiddleOfAMerge(QProcess& program, int signal, QByteArray& output) {
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/faults_helper"), {workspace.root()});
    if (!program.waitForStarted()) return 0;
    while (!output.contains("merging") && program.waitForReadyRead(60000)) output += program.readAll();
    if (!output.contains("merging")) return 0;
    QThread::msleep(500);
    const qint64 pid = program.processId();
    kill(static_cast<pid_t>(pid), signal);
    return pid;
  }

  QString lockPath() const {
    return QFileInfo(inputs.rosterPath).absoluteDir().filePath(QStringLiteral(".~lock.毕业证数据.xls#"));
  }

  void writeLock(const QString& profile) {
    QFile lock(lockPath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QStringLiteral("李老师,teacher,%1,18.06.2026 08:15,%2;\n")
                   .arg(QSysInfo::machineHostName(), QUrl::fromLocalFile(profile).toString())
                   .toUtf8());
  }

  QString message(const generation::RunOutcome& outcome) const {
    return outcome.message ? outcome.message->text : QStringLiteral("(no message)");
  }

  void expectRosterUnchanged() { EXPECT_EQ(readFile(inputs.rosterPath), before) << "the roster changed"; }
  void expectNothingHalfWritten() {
    for (const QString& name : entries(inputs.outputFolder) + entries(QFileInfo(inputs.rosterPath).absolutePath())) {
      EXPECT_FALSE(name.endsWith(QStringLiteral(".part")) || (name.startsWith("lu") && name.endsWith(".tmp")) ||
                   name.startsWith(QStringLiteral(".~lock.")))
          << name.toStdString();
    }
  }

  Workspace workspace;
  generation::RunInputs inputs;
  QByteArray before;
};

// An engine of the test's own, for faults that end it.
std::unique_ptr<lo::LoEngine> ownEngine() { return std::make_unique<lo::LoEngine>(office::findOfficeProgramDir()); }

// Two runs on one roster started at the same moment, as two windows pressing 确定 or
// two batch calls: the lock is taken exclusively, so exactly one goes on and the other
// refuses with the lock message before it changes anything; the roster is saved once.
TEST_F(FaultTest, OfTwoRunsStartedAtOnceExactlyOneGoesOn) {
  writeFiles();
  const QByteArray pristine = before;
  std::array<std::unique_ptr<lo::LoEngine>, 2> engines{ownEngine(), ownEngine()};
  for (int attempt = 0; attempt < 20; ++attempt) {
    SCOPED_TRACE(attempt);
    QFile roster(inputs.rosterPath);
    ASSERT_TRUE(roster.open(QIODevice::WriteOnly | QIODevice::Truncate) && roster.write(pristine) == pristine.size());
    roster.close();
    QDir(inputs.outputFolder).removeRecursively();
    std::barrier start(2);
    std::array<generation::RunOutcome, 2> outcomes;
    std::array<std::thread, 2> runs;
    for (size_t i = 0; i < runs.size(); ++i) {
      runs[i] = std::thread([&, i] {
        start.arrive_and_wait();
        outcomes[i] = generation::runGeneration(inputs, engines[i].get());
      });
    }
    for (auto& run : runs) run.join();
    const int wentOn = static_cast<int>(!outcomes[0].message) + static_cast<int>(!outcomes[1].message);
    ASSERT_EQ(wentOn, 1) << message(outcomes[0]).toStdString() << " | " << message(outcomes[1]).toStdString();
    const QString refused = message(outcomes[outcomes[0].message ? 0 : 1]);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("名单文件 %1 正在被").arg(inputs.rosterPath)))
        << refused.toStdString();
    EXPECT_EQ(entries(inputs.outputFolder), QStringList({"01.doc", "02.doc"}));
    EXPECT_FALSE(QFile::exists(lockPath()));
  }
}

TEST_F(FaultTest, TheLockOfAnOfficeThatIsGoneIsRemovedAndTheRunGoesOn) {
  writeFiles();
  writeLock(workspace.path(QStringLiteral("gone-profile")));
  const auto outcome = generation::runGeneration(inputs, sharedEngine());
  EXPECT_FALSE(outcome.message) << message(outcome).toStdString();
  EXPECT_FALSE(QFile::exists(lockPath()));
  EXPECT_EQ(entries(inputs.outputFolder), QStringList({"01.doc", "02.doc"}));
  EXPECT_FALSE(cellI2(inputs.rosterPath).isEmpty()) << "the roster was not prepared";
}

TEST_F(FaultTest, TheLockOfALiveOfficeIsNamedAndTheWindowStaysOpen) {
  writeFiles();
  // The profile of an office that runs now: the tests' own.
  const auto& engine = linkedEngine();
  writeLock(engine.instance().workFolder() + QStringLiteral("/profile"));
  const auto outcome = generation::runGeneration(inputs, sharedEngine());
  EXPECT_EQ(message(outcome), QStringLiteral("名单文件 %1 正在被 李老师(%2,18.06.2026 08:15 起)打开。"
                                             "请先在该程序中关闭名单,然后再试!")
                                  .arg(inputs.rosterPath, QSysInfo::machineHostName()));
  EXPECT_FALSE(outcome.closesWindow());
  EXPECT_TRUE(QFile::exists(lockPath()));
  expectRosterUnchanged();
  EXPECT_TRUE(entries(inputs.outputFolder).isEmpty());
}

TEST_F(FaultTest, ReadOnlyAndFullFoldersAreFoundBeforeAnythingIsOpened) {
  struct Case {
    const char* what;
    const char* mountOptions;
    bool readOnly;
    bool rosterThere;  // else the output folder is there
    QString message;
  };
  const std::vector<Case> cases{
      {"read-only roster", "size=8m", true, true,
       QStringLiteral("名单文件 %1 是只读的,程序无法保存整理后的名单。请去掉它的只读属性(或给予写入权限)后重试!")},
      {"read-only output folder", "size=8m", true, false,
       QStringLiteral("保存位置 %1 没有写入权限。请选择其他文件夹后重试!")},
      {"full output folder", "size=1m", false, false,
       QStringLiteral("保存位置 %1 的磁盘空间不足。请腾出空间或选择其他文件夹后重试!")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString place = workspace.path(QString::fromLatin1(c.what).replace(' ', '-'));
    Mount mount(place, QString::fromLatin1(c.mountOptions));
    if (!mount.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root): " << std::strerror(errno);
    if (c.rosterThere) useFolder(place);
    writeFiles();
    if (!c.rosterThere) inputs.outputFolder = place;
    if (c.readOnly) {
      ASSERT_TRUE(mount.makeReadOnly());
    }
    const auto outcome = generation::runGeneration(inputs, sharedEngine());
    EXPECT_EQ(message(outcome), c.message.arg(c.rosterThere ? inputs.rosterPath : inputs.outputFolder));
    EXPECT_FALSE(outcome.closesWindow()) << "the teacher can mend it and press 确定 again";
    expectRosterUnchanged();
    useFolder(workspace.root());
  }
}

TEST_F(FaultTest, AnOfficeThatDiesOrHangsEndsTheRunWithAMessageAndLeavesNothing) {
  struct Case {
    const char* what;
    int classSize;
    // Sets the fault off in a run on the engine; the spreadsheet given is the one the
    // run uses.
    std::function<generation::RunOutcome(lo::LoEngine&, const generation::RunInputs&)> run;
    QString message;
    bool rosterPrepared;
  };
  auto killAt = [](int operation) {
    return [operation](lo::LoEngine& engine, const generation::RunInputs& in) {
      FailingSpreadsheet failing(engine.spreadsheet(), operation, [&] { kill(engine.instance().pid(), SIGKILL); });
      EngineWithSpreadsheet faulty(engine, failing);
      return generation::runGeneration(in, &faulty);
    };
  };
  // Once the class's document is being made: killed, or stopped.
  auto duringTheStore = [](int signal) {
    return [signal](lo::LoEngine& engine, const generation::RunInputs& in) {
      engine.instance().setBoundScale(0.05);
      generation::RunProgress progress;
      std::thread fault;
      QObject::connect(&progress, &generation::RunProgress::advanced, [&](const QString&, int done, int) {
        if (done != 1 || fault.joinable()) return;
        fault = std::thread([&engine, signal] {
          std::this_thread::sleep_for(std::chrono::milliseconds(600));
          kill(engine.instance().pid(), signal);
        });
      });
      const auto outcome = generation::runGeneration(in, &engine, &progress);
      fault.join();
      return outcome;
    };
  };
  const std::vector<Case> cases{
      {"killed in the roster half", 3, killAt(9),
       QStringLiteral("运行时错误 '1004':\n\n毕业证数据.xls 的工作表“附件” 最后一行：") + lo::cause::kOfficeGone,
       false},
      {"killed while a class is stored", 300, duringTheStore(SIGKILL),
       QStringLiteral("运行时错误 '75':\n\n无法保存 %1：") + lo::cause::kOfficeGone, true},
      {"stopped while a class is stored", 300, duringTheStore(SIGSTOP),
       QStringLiteral("运行时错误 '75':\n\n无法保存 %1：") + lo::cause::kOfficeHung, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFiles({c.classSize});
    const QStringList temporaryBefore = ownTemporaryFiles();
    generation::RunOutcome outcome;
    {
      auto engine = ownEngine();
      outcome = c.run(*engine, inputs);
    }
    EXPECT_EQ(message(outcome),
              c.message.contains("%1") ? c.message.arg(inputs.outputFolder + QStringLiteral("/01.doc")) : c.message);
    EXPECT_TRUE(outcome.closesWindow());
    EXPECT_FALSE(outcome.message && outcome.message->details.isEmpty()) << "the engine's words belong in the details";
    if (c.rosterPrepared) {
      EXPECT_FALSE(cellI2(inputs.rosterPath).isEmpty());
    } else {
      expectRosterUnchanged();
    }
    EXPECT_TRUE(entries(inputs.outputFolder).isEmpty()) << entries(inputs.outputFolder).join(' ').toStdString();
    expectNothingHalfWritten();
    EXPECT_EQ(ownTemporaryFiles(), temporaryBefore) << "the ended office left files behind";
  }
}

// One of several instances dies while the classes are stored into one folder: the class
// it was storing is stored again by an instance still there, and every class is
// written, whole; the dead office leaves nothing behind.
TEST_F(FaultTest, AnOfficeThatDiesWhileSeveralStoreCostsNoClass) {
  const std::vector<int> sizes(8, 60);
  const int instances = office::lo::instancesFor(static_cast<int>(sizes.size()));
  if (instances < 2) GTEST_SKIP() << "one core: the run starts no further office";
  writeFiles(sizes);
  const int officesBefore = officeProcessesOfThisProcess();
  const QStringList temporaryBefore = ownTemporaryFiles();
  {
    auto engine = ownEngine();
    generation::RunProgress progress;
    pid_t killed = 0;
    // Once every instance is storing a class, one of the further ones is killed.
    QObject::connect(&progress, &generation::RunProgress::advanced, [&](const QString& step, int, int) {
      if (killed || step.count(QStringLiteral(".doc")) < instances) return;
      auto further = officeProcessIdsOf(getpid());
      further.removeAll(linkedEngine().instance().pid());
      further.removeAll(engine->instance().pid());
      if (further.isEmpty()) return;
      killed = static_cast<pid_t>(further.front());
      kill(killed, SIGKILL);
    });
    const auto outcome = generation::runGeneration(inputs, engine.get(), &progress);
    ASSERT_NE(killed, 0) << "the instances were never all at work";
    // The class in work on the killed office is stored again by one still there.
    EXPECT_FALSE(outcome.message) << message(outcome).toStdString();
    EXPECT_EQ(officeProcessesOfThisProcess(), officesBefore + 1) << "a further office outlived the run";
    const QStringList written = entries(inputs.outputFolder);
    EXPECT_EQ(written.size(), static_cast<qsizetype>(sizes.size())) << written.join(' ').toStdString();
    for (const QString& name : written) {
      EXPECT_EQ(pdfPagesOf(inputs.outputFolder + QLatin1Char('/') + name).size(), 60u) << name.toStdString();
    }
    expectNothingHalfWritten();
  }
  EXPECT_EQ(ownTemporaryFiles(), temporaryBefore) << "the ended offices left files behind";
}

TEST_F(FaultTest, ARosterBehindALinkIsPreparedWhereItLivesAndTheLinkStays) {
  writeFiles();
  const QString real = workspace.path(QStringLiteral("data/名单.xls"));
  QDir().mkpath(workspace.path(QStringLiteral("data")));
  ASSERT_TRUE(QFile::rename(inputs.rosterPath, real));
  ASSERT_TRUE(QFile::link(real, inputs.rosterPath));
  const auto outcome = generation::runGeneration(inputs, sharedEngine());
  EXPECT_FALSE(outcome.message) << message(outcome).toStdString();
  EXPECT_TRUE(QFileInfo(inputs.rosterPath).isSymLink()) << "the link was replaced by a copy";
  EXPECT_FALSE(cellI2(real).isEmpty()) << "the file the link names was not prepared";
  EXPECT_EQ(entries(workspace.path(QStringLiteral("data"))), QStringList{"名单.xls"});
}

TEST_F(FaultTest, SigtermInTheMiddleOfAMergeEndsTheProgramCleanly) {
  writeFiles({300});
  QProcess program;
  QByteArray output;
  const qint64 pid = signalInTheMiddleOfAMerge(program, SIGTERM, output);
  ASSERT_GT(pid, 0) << output.toStdString();
  ASSERT_TRUE(program.waitForFinished(30000)) << "the program did not end";
  output += program.readAll();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_TRUE(output.contains("ended on request")) << output.toStdString();
  EXPECT_EQ(officeProcessesOf(pid), 0);
  EXPECT_TRUE(ownTemporaryFiles(pid).isEmpty()) << ownTemporaryFiles(pid).join(' ').toStdString();
  EXPECT_FALSE(cellI2(inputs.rosterPath).isEmpty()) << "the roster half had ended with the roster saved";
  EXPECT_TRUE(entries(inputs.outputFolder).isEmpty()) << entries(inputs.outputFolder).join(' ').toStdString();
}

// While a run has the roster open, a teacher's own office sees it locked; an edit it
// saves all the same is kept: the run refuses to save over it.
TEST_F(FaultTest, ARosterEditedDuringTheRunIsNotSavedOver) {
  writeFiles({3});
  auto& spreadsheet = sharedEngine()->spreadsheet();
  std::optional<office::FileHolder> holder;
  QByteArray edited;
  const auto result = generation::prepareRoster(inputs, spreadsheet, [&](int) {
    holder = spreadsheet.holderOf(inputs.rosterPath);
    // The teacher's office opens the roster anyway, changes a name and saves.
    auto book = spreadsheet.open(inputs.rosterPath);
    book->sheet(QStringLiteral("附件")).setValues(QStringLiteral("E2"), {{office::CellValue::ofText("改过的名字")}});
    book->close(true);
    edited = readFile(inputs.rosterPath);
  });
  ASSERT_TRUE(holder) << "the roster was not locked while the run had it open";
  EXPECT_EQ(holder->user, QStringLiteral("Vellumkit"));
  EXPECT_EQ(holder->host, QSysInfo::machineHostName());
  ASSERT_TRUE(std::holds_alternative<generation::Refusal>(result));
  EXPECT_TRUE(std::get<generation::Refusal>(result).text.contains(QStringLiteral("在生成期间被其他程序修改并保存过")))
      << std::get<generation::Refusal>(result).text.toStdString();
  EXPECT_EQ(readFile(inputs.rosterPath), edited) << "the teacher's edit was saved over";
  EXPECT_FALSE(QFile::exists(lockPath())) << "the run left its lock";
  EXPECT_FALSE(spreadsheet.holderOf(inputs.rosterPath));
}

// A roster in a folder a group of teachers shares (group-writable, no setgid) stays the
// owner's, in the group, with its mode, whoever runs: root, and another teacher of the
// group, who may not give a new file its owner, so that the roster is rewritten in place.
TEST_F(FaultTest, ARosterInAGroupsSharedFolderKeepsItsOwnerGroupAndMode) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to play two teachers";
  constexpr uid_t kOwner = 1234;
  constexpr uid_t kOtherTeacher = 65534;
  constexpr gid_t kTeachers = 100;
  const QByteArray folder = QFile::encodeName(workspace.root());
  const QByteArray roster = QFile::encodeName(inputs.rosterPath);
  auto ownerOf = [&] {
    struct stat info {};
    stat(roster.constData(), &info);
    return std::tuple{info.st_uid, info.st_gid, info.st_mode & 07777};
  };
  const auto shared = std::tuple{kOwner, kTeachers, 0664u};
  for (const bool asOtherTeacher : {false, true}) {
    SCOPED_TRACE(asOtherTeacher ? "another teacher of the group" : "root");
    writeFiles({3});
    QDir(inputs.outputFolder).removeRecursively();
    QDir(inputs.backupFolder).removeRecursively();
    ASSERT_EQ(chown(folder.constData(), 0, kTeachers), 0);
    ASSERT_EQ(chmod(folder.constData(), 0775), 0);
    ASSERT_EQ(chown(roster.constData(), kOwner, kTeachers), 0);
    ASSERT_EQ(chmod(roster.constData(), 0664), 0);
    chmod(QFile::encodeName(inputs.templatePath).constData(), 0644);
    if (asOtherTeacher) {
      const QString home = workspace.path(QStringLiteral("home"));
      QDir().mkpath(home);
      ASSERT_EQ(chown(QFile::encodeName(home).constData(), kOtherTeacher, kTeachers), 0);
      QProcess program;
      auto environment = QProcessEnvironment::systemEnvironment();
      environment.insert(QStringLiteral("HOME"), home);
      program.setProcessEnvironment(environment);
      program.setProcessChannelMode(QProcess::MergedChannels);
      program.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=%1").arg(kOtherTeacher), QStringLiteral("--regid=%1").arg(kTeachers),
                     QStringLiteral("--clear-groups"),
                     QCoreApplication::applicationDirPath() + QStringLiteral("/faults_helper"), workspace.root()});
      ASSERT_TRUE(program.waitForFinished(120000));
      const QString output = QString::fromUtf8(program.readAll());
      EXPECT_TRUE(output.contains(QStringLiteral("ended: done"))) << output.toStdString();
    } else {
      const auto outcome = generation::runGeneration(inputs, sharedEngine());
      EXPECT_FALSE(outcome.message) << message(outcome).toStdString();
    }
    EXPECT_EQ(ownerOf(), shared);
    EXPECT_FALSE(cellI2(inputs.rosterPath).isEmpty()) << "the roster was not prepared";
    EXPECT_EQ(entries(inputs.outputFolder), QStringList{QStringLiteral("01.doc")});
  }
  EXPECT_EQ(chown(folder.constData(), 0, 0), 0);
}

// The office is given a UTF-8 character type whatever the program's locale: under
// LANG=C, LC_ALL=C or a locale the machine never generated, the Chinese file names open
// and the certificates are written.
TEST_F(FaultTest, ARunGoesThroughUnderAnyLocale) {
  const std::vector<std::pair<QString, QString>> locales{
      {"LANG", "C"}, {"LANG", "zh_CN.UTF-8"}, {"LC_ALL", "C"}, {"LC_CTYPE", "POSIX"}};
  for (const auto& [variable, value] : locales) {
    SCOPED_TRACE((variable + "=" + value).toStdString());
    writeFiles({3});
    QDir(inputs.outputFolder).removeRecursively();
    QProcess program;
    auto environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG", "LANGUAGE"}) environment.remove(name);
    environment.insert(variable, value);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/faults_helper"), {workspace.root()});
    ASSERT_TRUE(program.waitForFinished(120000)) << "the run did not end";
    const QString output = QString::fromUtf8(program.readAll());
    EXPECT_TRUE(output.contains(QStringLiteral("ended: done"))) << output.toStdString();
    EXPECT_EQ(entries(inputs.outputFolder), QStringList{QStringLiteral("01.doc")});
  }
}

// An output folder that fills up while a class is stored: the teacher is told the disk
// is full, and no part of the document is left.
TEST_F(FaultTest, AnOutputFolderThatFillsUpDuringTheStoreIsToldAsAFullDisk) {
  const QString place = workspace.path(QStringLiteral("small"));
  Mount mount(place, QStringLiteral("size=20m"));
  if (!mount.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root): " << std::strerror(errno);
  writeFiles({40});
  inputs.outputFolder = place;
  generation::RunProgress progress;
  QObject::connect(&progress, &generation::RunProgress::advanced, [&](const QString& step, int, int) {
    if (step != generation::kTemplateStep) return;
    QFile filler(place + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(64 * 1024, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
  });
  const auto outcome = generation::runGeneration(inputs, sharedEngine(), &progress);
  EXPECT_EQ(message(outcome),
            QStringLiteral("运行时错误 '75':\n\n无法保存 %1/01.doc：").arg(place) + lo::cause::kDiskFull);
  EXPECT_EQ(entries(place), QStringList{QStringLiteral("filler")});
}

// Hidden parts that a copy which died between writing a document and renaming it left
// beside the roster and in the output folder (students' data in them) go at the next
// run; those of a copy that still runs stay.
TEST_F(FaultTest, PartsThatDeadCopiesLeftBesideTheRosterAndTheDocumentsGo) {
  writeFiles({3});
  QProcess gone;
  gone.start(QStringLiteral("true"), {});
  ASSERT_TRUE(gone.waitForFinished());
  const qint64 deadPid = gone.processId() ? gone.processId() : 4194305;
  QDir().mkpath(inputs.outputFolder);
  const QString deadRosterPart = workspace.path(QStringLiteral(".毕业证数据.xls.%1.part").arg(deadPid));
  const QString deadDocumentPart = inputs.outputFolder + QStringLiteral("/.03.doc.%1.part").arg(deadPid);
  const QString livePart = inputs.outputFolder + QStringLiteral("/.02.doc.%1.part").arg(getpid());
  for (const QString& path : {deadRosterPart, deadDocumentPart, livePart}) {
    QFile part(path);
    ASSERT_TRUE(part.open(QIODevice::WriteOnly) && part.write("名单") > 0);
  }
  const auto outcome = generation::runGeneration(inputs, sharedEngine());
  EXPECT_FALSE(outcome.message) << message(outcome).toStdString();
  EXPECT_FALSE(QFile::exists(deadRosterPart));
  EXPECT_FALSE(QFile::exists(deadDocumentPart));
  EXPECT_TRUE(QFile::exists(livePart)) << "a part of a copy that runs was removed";
}

// A program killed in the middle of a merge leaves its work folder, its office's
// temporary files inside it (a class's certificates among them), and nothing in the
// machine's /tmp of the office's own; the next start removes what it left.
TEST_F(FaultTest, WhatAKilledProgramLeavesIsRemovedByTheNextStart) {
  writeFiles({300});
  // Other offices on the machine write into its /tmp: the program under test, and the
  // next start's clean-up here, are given a temporary folder of their own.
  const QString temporary = workspace.path(QStringLiteral("tmp"));
  ASSERT_TRUE(QDir().mkpath(temporary));
  const QByteArray previousTemporary = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(temporary));
  const auto restore = qScopeGuard([&] {
    if (previousTemporary.isEmpty())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", previousTemporary);
  });
  ASSERT_EQ(QDir::tempPath(), temporary);
  const QStringList officeTemporaryBefore = QDir::temp().entryList({QStringLiteral("lu*")}, QDir::AllEntries);
  QProcess program;
  QByteArray output;
  const qint64 pid = signalInTheMiddleOfAMerge(program, SIGKILL, output);
  ASSERT_GT(pid, 0) << output.toStdString();
  ASSERT_TRUE(program.waitForFinished(30000));
  for (int i = 0; i < 50 && officeProcessesOf(pid) > 0; ++i) QThread::msleep(100);
  ASSERT_FALSE(ownTemporaryFiles(pid).isEmpty()) << "the killed program left nothing to remove";
  EXPECT_EQ(QDir::temp().entryList({QStringLiteral("lu*")}, QDir::AllEntries), officeTemporaryBefore)
      << "the office wrote its temporary files into the program's temporary folder";
  lo::Instance::removeLeftoversOfDeadCopies();
  EXPECT_TRUE(ownTemporaryFiles(pid).isEmpty()) << ownTemporaryFiles(pid).join(' ').toStdString();
}

// A copy of a file with 8 bytes from at on overwritten at random, written over path.
bool writeDamaged(const QString& path, const QByteArray& pristine, qsizetype at, std::mt19937& random) {
  QByteArray damaged = pristine;
  for (qsizetype b = at; b < at + 8 && b < damaged.size(); ++b) damaged[b] = static_cast<char>(random() & 0xFF);
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(damaged) == damaged.size();
}

// Bytes overwritten anywhere in a roster: the engine may load such a file short without
// a word (a record whose length is damaged takes the rest of the sheet with it), but no
// run prints short. Each damaged copy is refused, the file left as it was, or is saved
// with every one of its students and prints the whole last class, the one a short read
// loses first.
TEST_F(FaultTest, ADamagedRosterIsRefusedOrPrintsEveryStudentButNeverShort) {
  writeFiles({45, 50, 48}, {txt(""), txt(""), tick});
  const QByteArray pristine = before;
  std::mt19937 random(7);
  int refusedAsDamaged = 0;
  // Some damages end the office itself: the next copy gets an office of its own.
  std::unique_ptr<lo::LoEngine> engine = ownEngine();
  for (int i = 1; i <= 45; ++i) {
    const qsizetype at = pristine.size() * i / 46;
    SCOPED_TRACE(at);
    ASSERT_TRUE(writeDamaged(inputs.rosterPath, pristine, at, random));
    before = readFile(inputs.rosterPath);
    QDir(inputs.outputFolder).removeRecursively();
    const auto outcome = generation::runGeneration(inputs, engine.get());
    if (outcome.failed) engine = ownEngine();
    if (outcome.message) {
      expectRosterUnchanged();
      if (outcome.message->text.contains(QStringLiteral("已损坏"))) ++refusedAsDamaged;
      continue;
    }
    int printed = 0;
    for (const auto& document : outcome.documents) printed += document.records;
    EXPECT_EQ(printed, 48) << "a damaged roster printed short";
    auto book = engine->spreadsheet().open(inputs.rosterPath);
    EXPECT_EQ(book->sheet(QStringLiteral("附件")).lastFilledRow(1), 144) << "a damaged roster was saved short";
    book->close(false);
  }
  EXPECT_GT(refusedAsDamaged, 0) << "the second reading found no damage";
}

// Of damaged copies of a template, those the office still opens either are refused or
// print every student's name and 学籍号 on his certificate: the read-back of every
// certificate refuses one that would miss a value the template has a place for.
TEST_F(FaultTest, ADamagedTemplateIsRefusedOrPrintsEveryValue) {
  writeFiles({3});
  const QByteArray pristine = readFile(inputs.templatePath);
  std::mt19937 random(11);
  std::unique_ptr<lo::LoEngine> engine = ownEngine();
  int written = 0;
  for (int i = 1; i <= 30; ++i) {
    const qsizetype at = pristine.size() * i / 31;
    SCOPED_TRACE(at);
    ASSERT_TRUE(writeDamaged(inputs.templatePath, pristine, at, random));
    QDir(inputs.outputFolder).removeRecursively();
    const auto outcome = generation::runGeneration(inputs, engine.get());
    if (outcome.failed) engine = ownEngine();
    if (outcome.message) continue;
    ++written;
    auto book = engine->spreadsheet().open(inputs.rosterPath);
    const auto print = book->sheet(QStringLiteral("打印")).values(QStringLiteral("A2:I4"));
    book->close(false);
    const auto pages = pdfPagesOf(inputs.outputFolder + QStringLiteral("/01.doc"));
    ASSERT_EQ(pages.size(), 3u);
    for (size_t r = 0; r < 3; ++r) {
      const QString text = pageText(pages[r]).remove(QLatin1Char(' '));
      for (int column : {2, 4}) {
        const QString value = print[r][static_cast<size_t>(column)].toText().remove(QChar(0x3000));
        EXPECT_TRUE(text.contains(value)) << "certificate " << r + 1 << " lacks " << value.toStdString();
      }
    }
  }
  RecordProperty("written", written);
}

// A listening socket on this machine that accepts nothing while a run goes: what
// connected to it meanwhile waits in its backlog, and is counted afterwards.
class Listener {
 public:
  Listener() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(socket_, 64) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen");
    }
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { ::close(socket_); }
  int port() const { return port_; }
  int connections() const {
    int count = 0;
    for (int accepted; (accepted = ::accept(socket_, nullptr, nullptr)) >= 0; ++count) ::close(accepted);
    return count;
  }

 private:
  int socket_ = -1;
  int port_ = 0;
};

// Pictures a template only links to: the office follows no link to a server, nothing
// asks it, and such a template is refused before the roster is touched, rather than
// certificates printed without the picture; a picture linked to a file on this machine
// is stored in every certificate, which links to nothing.
TEST_F(FaultTest, APictureTheTemplateOnlyLinksToIsNeverFetchedNorLeftOut) {
  const Listener server;
  const QString picture = workspace.writeFile(
      QStringLiteral("校徽.png"),
      QByteArray::fromBase64(
          "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC"));
  auto writeTemplateLinkingTo = [&](const QString& link) {
    // The template as flat text, which the office reads as it reads a Word template: a
    // conversion would have to follow the link to write it.
    const QString linked = QStringLiteral(
                               "<text:p text:style-name=\"Standard\"><draw:frame draw:name=\"校徽\" "
                               "text:anchor-type=\"as-char\" svg:width=\"2cm\" svg:height=\"2cm\">"
                               "<draw:image xlink:href=\"%1\" xlink:type=\"simple\" xlink:show=\"embed\" "
                               "xlink:actuate=\"onLoad\"/></draw:frame>")
                               .arg(link);
    workspace.writeFile(QFileInfo(inputs.templatePath).fileName(),
                        QString::fromUtf8(certificateTemplate(standardBoxes()))
                            .replace(QStringLiteral("<text:p text:style-name=\"Standard\">"), linked)
                            .replace(QStringLiteral("<office:document "),
                                     QStringLiteral("<office:document xmlns:xlink=\"http://www.w3.org/1999/xlink\" "))
                            .toUtf8());
  };

  writeFiles();
  writeTemplateLinkingTo(QStringLiteral("http://127.0.0.1:%1/校徽.png").arg(server.port()));
  const auto refused = generation::runGeneration(inputs, sharedEngine());
  EXPECT_TRUE(message(refused).contains(QStringLiteral("1 张图片没有保存在模板里"))) << message(refused).toStdString();
  EXPECT_FALSE(refused.closesWindow()) << "the teacher can mend the template and try again";
  expectRosterUnchanged();
  EXPECT_TRUE(entries(inputs.outputFolder).isEmpty());
  EXPECT_EQ(server.connections(), 0) << "the office asked the server for the picture";

  writeTemplateLinkingTo(QUrl::fromLocalFile(picture).toString());
  const auto printed = generation::runGeneration(inputs, sharedEngine());
  ASSERT_FALSE(printed.message) << message(printed).toStdString();
  const QString xml =
      flatXmlOf(inputs.outputFolder + QStringLiteral("/01.doc"), QStringLiteral("OpenDocument Text Flat XML"));
  EXPECT_FALSE(xml.contains(QStringLiteral("校徽.png"))) << "a certificate links to the picture's file";
  EXPECT_EQ(xml.count(QStringLiteral("<office:binary-data>")), 3) << "not every certificate holds the picture";
}

// An engine that keeps its further offices from one run to the next (the batch
// program's --each) starts new ones when one of them died in between: the next run
// writes every class.
TEST_F(FaultTest, AKeptOfficeThatDiedBetweenTwoRunsIsReplaced) {
  const auto engine = ownEngine();
  engine->keepInstancesBetweenRuns();
  writeFiles({3, 3, 3, 3});
  ASSERT_FALSE(generation::runGeneration(inputs, engine.get()).message);
  QList<qint64> helpers = officeProcessIdsOf(getpid());
  helpers.removeAll(engine->instance().pid());
  helpers.removeAll(linkedEngine().instance().pid());
  ASSERT_FALSE(helpers.isEmpty()) << "no further office was kept";
  ::kill(static_cast<pid_t>(helpers.front()), SIGKILL);
  QDir(inputs.outputFolder).removeRecursively();
  const auto outcome = generation::runGeneration(inputs, engine.get());
  EXPECT_FALSE(outcome.message) << message(outcome).toStdString();
  EXPECT_EQ(entries(inputs.outputFolder).size(), 4);
}

TEST_F(FaultTest, AFileThatIsNoWorkbookIsCalledSo) {
  const std::vector<std::pair<const char*, QByteArray>> files{
      {"a text file", "班级,身份证号\n1,110101200501011234\n"},
      {"an empty file", {}},
  };
  for (const auto& [what, contents] : files) {
    SCOPED_TRACE(what);
    writeFiles();
    workspace.writeFile(QFileInfo(inputs.rosterPath).fileName(), contents);
    const auto outcome = generation::runGeneration(inputs, sharedEngine());
    EXPECT_EQ(message(outcome),
              QStringLiteral("运行时错误 '75':\n\n无法打开 %1：").arg(inputs.rosterPath) + lo::cause::kNotAWorkbook);
    EXPECT_EQ(readFile(inputs.rosterPath), contents);
  }
}

TEST(EngineFailures, AreToldInWordsWithTheEnginesTextAsDetails) {
  namespace css = com::sun::star;
  const std::vector<std::pair<sal_Int32, QString>> codes{
      {0x507, lo::cause::kNoWriteAccess}, {0x909, lo::cause::kDiskFull}, {0x11b, lo::cause::kAborted},
      {0x70b, lo::cause::kInUse},         {0x311, lo::cause::kMissing},  {0x1234, lo::cause::kOther},
  };
  for (const auto& [code, cause] : codes) {
    try {
      lo::guarded(75, QStringLiteral("无法保存 /home/t/01.doc"), [&] {
        throw css::task::ErrorCodeIOException(rtl::OUString("SfxBaseModel::impl_store failed"), {}, code);
      });
    } catch (const office::OfficeError& error) {
      EXPECT_EQ(error.description(), QStringLiteral("无法保存 /home/t/01.doc：") + cause) << std::hex << code;
      EXPECT_EQ(error.details(), QStringLiteral("SfxBaseModel::impl_store failed"));
    }
  }
  try {
    lo::guarded(1004, QStringLiteral("工作表“附件” A1"),
                [] { throw css::lang::DisposedException(rtl::OUString("Binary URP bridge disposed"), {}); });
  } catch (const office::OfficeError& error) {
    EXPECT_EQ(error.description(), QStringLiteral("工作表“附件” A1：") + lo::cause::kOfficeGone);
  }
}

}  // namespace
