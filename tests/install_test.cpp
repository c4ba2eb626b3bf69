// The program as a school installs it: the install tree staged with DESTDIR, the
// installed program started from another folder as a teacher (not root) starts it,
// and the Debian package.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <memory>

#include "startup/ProgramFiles.h"
#include "tests/glue/Glue.h"
#include "tests/support/TestEngine.h"
#include "tests/support/Workspace.h"

using namespace testsupport;

namespace {

// The account a teacher's programs run as here, when the tests run as root.
constexpr uid_t kTeacher = 65534;

// An exitCode of -1 covers a program that could not start, ran out of time or crashed, so no real
// exit status is mistaken for one of these. The output then says why, or holds what a crashed
// program printed.
struct Ran {
  int exitCode = -1;
  QByteArray output;
};

// Runs a program to its end and blocks meanwhile. An empty environment means the child inherits
// the tests' own; one with entries replaces it whole, so callers must put in PATH and whatever
// else the program needs.
Ran run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment = {}) {
  QProcess process;
  // Error output lands in the same buffer as normal output, so a test that counts lines or
  // compares the whole text also notices stray warnings.
  process.setProcessChannelMode(QProcess::MergedChannels);
  if (!environment.isEmpty()) process.setProcessEnvironment(environment);
  process.start(program, arguments);
  Ran ran;
  // A missing program fails the first wait and skips the second. The limit is ten minutes, as
  // building the package goes through here too; a child still running after that is killed when
  // the QProcess is destroyed on return.
  if (!process.waitForStarted() || !process.waitForFinished(600000)) {
    ran.output = process.errorString().toUtf8();
    return ran;
  }
  // exitCode() means something only after a normal exit. Without the test on exitStatus(), a
  // program ended by a signal could pass for one that returned a status.
  ran.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  ran.output = process.readAll();
  return ran;
}

// Makes path usable by the teacher's account: theirs when we are root.
void giveToTeacher(const QString& path) {
  // Only root may give a file away. Otherwise the folder already belongs to the account that the
  // program will run as, and nothing is to be done.
  if (getuid() == 0) {
    ASSERT_EQ(chown(QFile::encodeName(path).constData(), kTeacher, kTeacher), 0) << path.toStdString();
  }
}

// The tests share one staged tree, made once because staging is slow work to repeat. A test that
// changes the tree must put it back, as the one that takes the write permission from bin does.
class Installed : public testing::Test {
 protected:
  // The outcome of the staging is kept in installed_ and not judged here; SetUp checks it before
  // each test and shows cmake's output when it failed.
  static void SetUpTestSuite() {
    workspace_ = std::make_unique<Workspace>();
    // The teacher's account must reach the staged tree.
    chmod(QFile::encodeName(workspace_->root()).constData(), 0755);
    // Starts from the tests' whole environment, since run() hands over exactly what it is given
    // and cmake would otherwise see DESTDIR alone.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DESTDIR goes in front of the prefix: with /usr, the program lands in stage/usr/bin while it
    // is still installed as one meant for /usr. staged() relies on this layout.
    environment.insert(QStringLiteral("DESTDIR"), workspace_->path(QStringLiteral("stage")));
    installed_ = run(QStringLiteral(VELLUMKIT_CMAKE),
                     {QStringLiteral("--install"), QStringLiteral(VELLUMKIT_BUILD_DIR), QStringLiteral("--prefix"),
                      QStringLiteral("/usr")},
                     environment);
  }
  static void TearDownTestSuite() { workspace_.reset(); }
  // A fatal failure in SetUp keeps the test's body from running, so a failed staging is reported
  // as such and not as many missing files.
  void SetUp() override { ASSERT_EQ(installed_.exitCode, 0) << installed_.output.toStdString(); }

  static QString staged(const QString& path) { return workspace_->path(QStringLiteral("stage/usr/") + path); }
  static Workspace& workspace() { return *workspace_; }

 private:
  // Static because gtest makes a new fixture object for each test, while these two must outlast
  // them all and are set before the first exists.
  static inline std::unique_ptr<Workspace> workspace_;
  static inline Ran installed_;
};

// A key's value in a desktop entry file.
QString desktopValue(const QString& path, const QString& key) {
  // The first matching line wins, whatever section it stands in. The '=' belongs to the match, so
  // asking for Name does not find a line such as Name[zh_CN]=.
  for (const QString& line : QString::fromUtf8(readFile(path)).split(QLatin1Char('\n'))) {
    // For Exec=vellumkit the key has 4 characters, so the value starts at index 5, just past the
    // '='.
    if (line.startsWith(key + QLatin1Char('='))) return line.mid(key.size() + 1);
  }
  // A missing key and an empty value look the same to callers, and the isEmpty() checks refuse
  // both.
  return {};
}

TEST_F(Installed, EachFileLandsInItsPlaceAndNamesNoFolderOfThisMachine) {
  for (const char* path :
       {"bin/vellumkit", "bin/vellumkit-batch", "lib/vellumkit/libvellumkit_libreoffice.so",
        "share/vellumkit/Quillmark.chm", "share/vellumkit/毕业证.dot", "share/vellumkit/毕业证数据.xls",
        "share/applications/io.github.vellumkit.desktop", "share/icons/hicolor/scalable/apps/vellumkit.svg",
        "share/icons/hicolor/48x48/apps/vellumkit.png", "share/icons/hicolor/256x256/apps/vellumkit.png",
        "share/man/man1/vellumkit.1.gz", "share/man/man1/vellumkit-batch.1.gz", "share/doc/vellumkit/README.md",
        "share/metainfo/io.github.vellumkit.metainfo.xml"}) {
    EXPECT_TRUE(QFileInfo(staged(QString::fromUtf8(path))).isFile()) << path;
  }
  // The office is found where it is installed when the program starts.
  for (const char* binary : {"bin/vellumkit", "bin/vellumkit-batch", "lib/vellumkit/libvellumkit_libreoffice.so"}) {
    // The dynamic section names a built-in library folder as RPATH or RUNPATH; searching for PATH
    // catches both. The exit code is asserted first, because a readelf that failed would print
    // neither and seem to pass.
    const Ran dynamic = run(QStringLiteral("readelf"), {QStringLiteral("-d"), staged(QString::fromUtf8(binary))});
    ASSERT_EQ(dynamic.exitCode, 0) << dynamic.output.toStdString();
    EXPECT_FALSE(dynamic.output.contains("PATH")) << binary << "\n" << dynamic.output.toStdString();
  }
  // Only the bin folder is given, so the module, help and samples must be worked out from where
  // the program lies. Paths fixed at /usr would not match the staged ones.
  const auto files = startup::ProgramFiles::around(staged(QStringLiteral("bin")));
  EXPECT_EQ(files.engineModule, staged(QStringLiteral("lib/vellumkit/libvellumkit_libreoffice.so")));
  EXPECT_EQ(files.helpFile, staged(QStringLiteral("share/vellumkit/Quillmark.chm")));
  EXPECT_EQ(files.samplesFolder, staged(QStringLiteral("share/vellumkit")));
}

TEST_F(Installed, TheMenuEntryIsValidAndStartsTheInstalledProgram) {
  const QString path = staged(QStringLiteral("share/applications/io.github.vellumkit.desktop"));
  const Ran validated = run(QStringLiteral("desktop-file-validate"), {path});
  EXPECT_EQ(validated.exitCode, 0) << validated.output.toStdString();
  // A bare name, without folder or arguments. The test that starts the program from its menu entry
  // appends this value to bin/ and counts on that.
  EXPECT_EQ(desktopValue(path, QStringLiteral("Exec")), QStringLiteral("vellumkit"));
  EXPECT_TRUE(QFileInfo(staged(QStringLiteral("bin/vellumkit"))).isExecutable());
  EXPECT_EQ(desktopValue(path, QStringLiteral("Icon")), QStringLiteral("vellumkit"));
  EXPECT_EQ(desktopValue(path, QStringLiteral("Categories")), QStringLiteral("Office;Education;"));
  EXPECT_FALSE(desktopValue(path, QStringLiteral("Name[zh_CN]")).isEmpty());
  EXPECT_FALSE(desktopValue(path, QStringLiteral("Comment[zh_CN]")).isEmpty());
  EXPECT_FALSE(desktopValue(path, QStringLiteral("Name[zh_TW]")).isEmpty());
}

// What an IT person tries first works without a display: the version, the usage, the
// man page; started without one, the program says so in one line and fails.
TEST_F(Installed, ItsVersionHelpAndManPageNeedNoDisplay) {
  // Built from nothing and not from the system environment, so that no DISPLAY, WAYLAND_DISPLAY or
  // QT_QPA_PLATFORM of the test run reaches the program and gives it somewhere to open a window.
  QProcessEnvironment bare;
  bare.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
  bare.insert(QStringLiteral("HOME"), workspace().root());
  const QString program = staged(QStringLiteral("bin/vellumkit"));
  const Ran version = run(program, {QStringLiteral("--version")}, bare);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output.trimmed(), QByteArray("vellumkit " VELLUMKIT_VERSION));
  const Ran help = run(program, {QStringLiteral("--help")}, bare);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.output.startsWith("用法: vellumkit")) << help.output.toStdString();
  // No display at all, an X display nobody serves, Wayland's name alone with nothing
  // behind it: one Chinese line and status 1, never Qt's abort.
  for (const auto& [variable, value] : {std::pair{"", ""}, {"DISPLAY", ":97"}, {"WAYLAND_DISPLAY", "wayland-97"}}) {
    QProcessEnvironment environment = bare;
    // The first pair has an empty name and adds nothing, which is the case without any display.
    if (*variable) environment.insert(QString::fromLatin1(variable), QString::fromLatin1(value));
    const Ran windowless = run(program, {}, environment);
    // run() reports an abort as -1, so a 1 here means that the program ended by itself.
    EXPECT_EQ(windowless.exitCode, 1) << variable;
    // Both output channels are counted together, so a single extra warning from Qt would make this
    // 2.
    EXPECT_EQ(windowless.output.count('\n'), 1) << windowless.output.toStdString();
    EXPECT_TRUE(windowless.output.contains("无法连接图形桌面")) << windowless.output.toStdString();
  }

  // With -l man reads the staged file itself and not a page installed on the machine, and -E fixes
  // the output's encoding whatever the locale is.
  const Ran manual =
      run(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                                  QStringLiteral("-l"), staged(QStringLiteral("share/man/man1/vellumkit.1.gz"))});
  EXPECT_EQ(manual.exitCode, 0) << manual.output.toStdString();
  for (const char* said : {"VELLUMKIT_LIBREOFFICE_PROGRAM", "backups", "vellumkit.log", "EXIT STATUS"}) {
    EXPECT_TRUE(manual.output.contains(said)) << said;
  }
}

// The batch program, installed, tells its version and usage, has its man page, and
// finds its office module and checks the installed samples without a display.
TEST_F(Installed, TheBatchProgramFindsItsModuleAndHasItsManPage) {
  QProcessEnvironment bare;
  bare.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
  bare.insert(QStringLiteral("HOME"), workspace().root());
  // A sanitizer build's settings go along: the office bridge keeps its type objects to
  // the end on purpose, which a leak check would count.
  if (qEnvironmentVariableIsSet("ASAN_OPTIONS")) bare.insert(QStringLiteral("ASAN_OPTIONS"), qgetenv("ASAN_OPTIONS"));
  const QString program = staged(QStringLiteral("bin/vellumkit-batch"));
  EXPECT_EQ(run(program, {QStringLiteral("--version")}, bare).output.trimmed(),
            QByteArray("vellumkit-batch " VELLUMKIT_VERSION));
  EXPECT_TRUE(run(program, {QStringLiteral("--help")}, bare).output.startsWith("用法: vellumkit-batch"));
  const Ran check = run(program, {QStringLiteral("--check"), staged(QStringLiteral("share/vellumkit"))}, bare);
  EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
  EXPECT_TRUE(check.output.contains("检查结果:可以生成")) << check.output.toStdString();
  const Ran manual =
      run(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                                  QStringLiteral("-l"), staged(QStringLiteral("share/man/man1/vellumkit-batch.1.gz"))});
  EXPECT_EQ(manual.exitCode, 0) << manual.output.toStdString();
  // 130 is the status the batch program ends with after Ctrl+C, 128 plus SIGINT's 2, which a
  // script's author has to find in the page.
  for (const char* said : {"--check", "--json", "--pdf", "--preview", "--each", "EXIT STATUS", "130"}) {
    EXPECT_TRUE(manual.output.contains(said)) << said;
  }
}

TEST_F(Installed, ItsSoftwareCentreEntryIsValid) {
  // A missing tool fails the test instead of skipping it, so the entry cannot go unchecked
  // unnoticed.
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("appstreamcli")).isEmpty())
      << "appstreamcli not found (Debian's appstream package, which the test command installs)";
  // Without the network the result depends on the file alone and not on whether its links answer
  // at the moment.
  const Ran validated = run(QStringLiteral("appstreamcli"),
                            {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
                             staged(QStringLiteral("share/metainfo/io.github.vellumkit.metainfo.xml"))});
  EXPECT_EQ(validated.exitCode, 0) << validated.output.toStdString();
  // Warnings are searched for in the output, not left to the exit status.
  EXPECT_FALSE(validated.output.contains("W:")) << validated.output.toStdString();
  // The entry is the menu entry's, by its name, and names both programs it installs.
  QFile metainfo(staged(QStringLiteral("share/metainfo/io.github.vellumkit.metainfo.xml")));
  ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(metainfo.readAll());
  EXPECT_TRUE(xml.contains(QStringLiteral("<id>io.github.vellumkit</id>")));
  EXPECT_TRUE(QFileInfo::exists(staged(QStringLiteral("share/applications/io.github.vellumkit.desktop"))));
  for (const char* binary : {"vellumkit", "vellumkit-batch"}) {
    EXPECT_TRUE(xml.contains(QStringLiteral("<binary>%1</binary>").arg(QString::fromLatin1(binary)))) << binary;
  }
}

// Started by its menu entry's Exec from another folder, as a teacher: it finds its
// module, its help and the office, and offers the teacher's own folder, made with the
// samples, since it cannot write to its own.
TEST_F(Installed, TheInstalledProgramOffersTheTeachersOwnFolderWithTheSamples) {
  REQUIRE_OFFICE();
  const QString home = workspace().path(QStringLiteral("home"));
  const QString runtime = workspace().path(QStringLiteral("runtime"));
  const QString elsewhere = workspace().path(QStringLiteral("elsewhere"));
  // When root runs the tests these folders are made as root's, so each must be handed over before
  // the program starts, or it could not write to its home.
  for (const QString& folder : {home, runtime, elsewhere}) {
    ASSERT_TRUE(QDir().mkpath(folder));
    giveToTeacher(folder);
  }
  // A runtime folder must be its user's alone, which is what Qt expects of XDG_RUNTIME_DIR.
  chmod(QFile::encodeName(runtime).constData(), 0700);
  const QString program =
      staged(QStringLiteral("bin/")) +
      desktopValue(staged(QStringLiteral("share/applications/io.github.vellumkit.desktop")), QStringLiteral("Exec"));
  // Without root, the tests' own account owns the staged bin and could write there. Taking the
  // write permission away makes it like a system folder; as root, the teacher's account does not
  // own it anyway.
  if (getuid() != 0) chmod(QFile::encodeName(staged(QStringLiteral("bin"))).constData(), 0555);

  QProcessEnvironment environment;
  environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Not started through run(), which waits for the end: this program stays open, and its output
  // and process number are needed while it runs.
  QProcess started;
  started.setProcessChannelMode(QProcess::MergedChannels);
  started.setProcessEnvironment(environment);
  started.setWorkingDirectory(elsewhere);
  // setpriv replaces itself with the program, so the process number below is the program's own.
  // The supplementary groups are cleared so that none of root's remain.
  if (getuid() == 0) {
    started.start(QStringLiteral("setpriv"),
                  {QStringLiteral("--reuid=%1").arg(kTeacher), QStringLiteral("--regid=%1").arg(kTeacher),
                   QStringLiteral("--clear-groups"), QStringLiteral("--"), program});
  } else {
    started.start(program, QStringList{});
  }
  ASSERT_TRUE(started.waitForStarted());
  // Output may arrive in pieces that split the awaited words, so the search is made over all of it
  // so far. The loop also ends when nothing comes for a minute or the program closes.
  QByteArray output;
  while (!output.contains("looked for in") && started.waitForReadyRead(60000)) output += started.readAll();
  // Kept now because QProcess forgets the number once the program has ended, and the last check
  // needs it to look for an office left behind.
  const qint64 pid = started.processId();
  const int offices = officeProcessesOf(pid);
  kill(static_cast<pid_t>(pid), SIGTERM);
  const bool ended = started.waitForFinished(30000);
  output += started.readAll();
  // Given back before ASSERT_TRUE(ended), which would leave the test early; files in a folder
  // without write permission cannot be removed.
  if (getuid() != 0) chmod(QFile::encodeName(staged(QStringLiteral("bin"))).constData(), 0755);

  const QString teachersFolder = home + QStringLiteral("/Documents/Vellumkit");
  // The comma after the path, like the line end after the folder below, makes sure that the whole
  // path is compared and not just its beginning.
  EXPECT_TRUE(output.contains("engine module " +
                              staged(QStringLiteral("lib/vellumkit/libvellumkit_libreoffice.so")).toUtf8() + ","))
      << output.toStdString();
  EXPECT_TRUE(output.contains("help " + staged(QStringLiteral("share/vellumkit/Quillmark.chm")).toUtf8()));
  EXPECT_TRUE(output.contains("looked for in " + teachersFolder.toUtf8() + "\n"));
  for (const QString& name : {generation::kTemplateFileName, generation::kRosterFileName}) {
    EXPECT_EQ(readFile(teachersFolder + QLatin1Char('/') + name),
              readFile(staged(QStringLiteral("share/vellumkit/")) + name))
        << name.toStdString();
  }
  EXPECT_EQ(offices, 1) << "the office did not start";
  ASSERT_TRUE(ended) << "the program did not end on SIGTERM";
  // A normal exit shows that the program caught SIGTERM and shut down itself; the signal's default
  // action would count as a crash.
  EXPECT_EQ(started.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(officeProcessesOf(pid), 0);
}

// The package as Debian builds its own: dpkg-buildpackage from the sources, twice in
// two folders, giving the same bytes.
TEST_F(Installed, ThePackageIsBuiltTheDebianWayAndNamesWhatATeacherNeeds) {
  QStringList debs;
  for (const char* copy : {"debian-a", "debian-b"}) {
    const Ran built = run(QStringLiteral(VELLUMKIT_SOURCE_DIR "/scripts/vellumkit.sh"),
                          {QStringLiteral("package"), workspace().path(QString::fromLatin1(copy))});
    ASSERT_EQ(built.exitCode, 0) << built.output.toStdString();
    // The script's last line names the package it built. Trimming comes first, as the final line
    // break would otherwise make the last piece empty.
    debs << QString::fromUtf8(built.output).trimmed().split(QLatin1Char('\n')).last();
  }
  const QString deb = debs.front();
  // The folders differ and so do the build times, so neither may leave a trace in the package.
  EXPECT_EQ(readFile(debs[0]), readFile(debs[1])) << "two builds of the same sources differ";
  // What dpkg-shlibdeps finds the program needs, beside what it runs and prints with.
  const Ran depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
  ASSERT_EQ(depends.exitCode, 0) << depends.output.toStdString();
  QStringList names;
  for (const QString& dependency : QString::fromUtf8(depends.output).split(QLatin1Char(','))) {
    // Keeps the bare name: " libchm1 (>= 1)" becomes "libchm1". Of alternatives such as "a | b"
    // only the first remains.
    names << dependency.trimmed().section(QLatin1Char(' '), 0, 0);
  }
  for (const char* needed : {"libreoffice-calc", "libreoffice-writer", "fonts-noto-cjk", "fonts-arphic-gkai00mp",
                             "libqt6widgets6", "qt6-qpa-plugins", "qt6-translations-l10n", "libchm1", "libpugixml1v5",
                             "libuno-cppu3", "libfontconfig1", "libcups2", "libqpdf29"}) {
    EXPECT_TRUE(names.contains(QLatin1String(needed))) << needed << " in " << depends.output.toStdString();
  }
  // Searched in the whole field and not in names, which have lost any alternatives after a bar.
  EXPECT_FALSE(depends.output.contains("nogui")) << "the -nogui office cannot load some Word files";

  const Ran section = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Section")});
  EXPECT_EQ(section.output.trimmed(), QByteArray("education"));
  // Debian's build compresses the longer documents, so README.md, plain in the staged tree, is
  // README.md.gz here.
  const Ran listing = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
  for (const char* path :
       {"./usr/bin/vellumkit", "./usr/bin/vellumkit-batch", "./usr/lib/vellumkit/libvellumkit_libreoffice.so",
        "./usr/share/man/man1/vellumkit-batch.1.gz", "./usr/share/vellumkit/Quillmark.chm",
        "./usr/share/applications/io.github.vellumkit.desktop", "./usr/share/doc/vellumkit/changelog.gz",
        "./usr/share/doc/vellumkit/copyright", "./usr/share/doc/vellumkit/README.md.gz"}) {
    EXPECT_TRUE(listing.output.contains(path)) << path;
  }

  // As Debian's own desktop packages are: no error or warning of lintian's.
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
      << "lintian not found (Debian's lintian package, which the test command installs)";
  const Ran lintian = run(QStringLiteral("lintian"), {QStringLiteral("-EI"), QStringLiteral("--pedantic"), deb});
  QStringList complaints;
  for (const QString& line : QString::fromUtf8(lintian.output).split(QLatin1Char('\n'))) {
    // Errors, warnings and informational remarks count. Other lines, such as the pedantic ones
    // marked P:, are let through.
    if (line.startsWith(QStringLiteral("E: ")) || line.startsWith(QStringLiteral("W: ")) ||
        line.startsWith(QStringLiteral("I: "))) {
      complaints << line;
    }
  }
  EXPECT_TRUE(complaints.isEmpty()) << complaints.join('\n').toStdString();
}

}  // namespace
