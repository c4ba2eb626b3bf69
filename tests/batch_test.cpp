// The batch program as a school's office calls it: the statuses it ends with, its check
// before printing, its PDFs and previews, a year group's folders in one call, and a run
// with no display at all. The refusals it shares with the window are tried, case by
// case, in teacherfiles_test.

#include <signal.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <map>

#include "batch/FolderOrder.h"
#include "batch/TerminalProgress.h"
#include "generation/GenerationRun.h"
#include "office/EngineLoader.h"
#include "tests/glue/Glue.h"
#include "tests/support/BatchProgram.h"
#include "tests/support/Pdf.h"
#include "tests/support/Rosters.h"
#include "tests/support/Templates.h"
#include "tests/support/TestEngine.h"
#include "tests/support/Workspace.h"

using namespace testsupport;
using office::CellValue;

namespace {

class BatchTest : public testing::Test {
 protected:
  void SetUp() override { REQUIRE_ENGINE(); }

  // A class teacher's folder: the standard certificate template and a roster of
  // classes of these sizes, every class ticked unless ticks are given.
  QString teacherFolder(const QString& name, const std::vector<Student>& students, std::vector<CellValue> ticks = {}) {
    const QString folder = workspace.path(name);
    QDir().mkpath(folder);
    // An empty list stands for every class ticked, so a class meant to stay unticked needs a blank
    // cell of its own or a list shorter than the classes.
    if (ticks.empty()) ticks.assign(classCount(students), tick);
    // The template is written as flat OpenDocument text and converted to a Word 97 template. The
    // source takes the folder's name plus a suffix and so lies beside the folder, which keeps the
    // folder itself down to the template and the roster.
    const QString source = workspace.writeFile(name + QStringLiteral(".fodt"), certificateTemplate(templateBoxes));
    convertDocument(source, folder + QStringLiteral("/毕业证.dot"), QStringLiteral("MS Word 97 Vorlage"));
    workspace.writeWorkbook(name + QStringLiteral("/毕业证数据.xls"), rosterBook(students, ticks));
    return folder;
  }

  // Counts distinct class numbers, compared as text, to give one tick per class: sizes {3, 2} make
  // five students but two ticks.
  static size_t classCount(const std::vector<Student>& students) {
    QStringList classes;
    for (const auto& student : students) {
      if (!classes.contains(student.classNumber.toText())) classes << student.classNumber.toText();
    }
    return static_cast<size_t>(classes.size());
  }

  BatchCall batch(const QStringList& arguments,
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    // The program gets a home inside the workspace, so what it stores there stays out of the real
    // home and can be checked.
    return callBatch(arguments, workspace.path(QStringLiteral("home")), environment);
  }

  // What a started batch program says on standard error until it writes documents.
  static QByteArray untilItWrites(QProcess& process) {
    process.setReadChannel(QProcess::StandardError);
    QByteArray said;
    while (!said.contains("正在生成") && process.waitForReadyRead(60000)) said += process.readAllStandardError();
    return said;
  }

  QStringList files(const QString& folder) const {
    // Hidden files are listed too, so a leftover dot-file makes a comparison fail. The order is by
    // name, to match the literal lists, and a folder that does not exist gives an empty list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  Workspace workspace;
  std::vector<Box> templateBoxes = standardBoxes();
};

// A value too long for its box: refused with status 1 and the student named, nothing
// written; with --allow-cut written, the values named as a warning.
TEST_F(BatchTest, AValueCutByItsBoxIsRefusedUnlessAllowed) {
  templateBoxes = {{QStringLiteral("《姓名》"), 2.0, 3.0, 1.8, 0.7}, {QStringLiteral("《性别》"), 7.0, 3.0}};
  const QString longName = QStringLiteral("阿依努尔古丽");
  const QString folder =
      teacherFolder(QStringLiteral("班"), {{num(1), txt(idNumber(2007, 3, 4, 2)), num(1), longName}});
  const QString output = workspace.path(QStringLiteral("out"));
  const QByteArray roster = readFile(folder + QStringLiteral("/毕业证数据.xls"));
  const BatchCall checked = batch({QStringLiteral("--check"), folder});
  EXPECT_EQ(checked.status, 1) << checked.err.toStdString();
  EXPECT_TRUE(checked.out.contains(QStringLiteral("第2行 %1:姓名在证书上放不下").arg(longName)))
      << checked.out.toStdString();
  EXPECT_EQ(readFile(folder + QStringLiteral("/毕业证数据.xls")), roster) << "the check prepared the roster";
  const BatchCall refused = batch({folder, output});
  EXPECT_EQ(refused.status, 1) << refused.err.toStdString();
  EXPECT_TRUE(refused.err.contains(QStringLiteral("第2行 %1:姓名在证书上放不下").arg(longName)))
      << refused.err.toStdString();
  EXPECT_TRUE(files(output).isEmpty()) << files(output).join(' ').toStdString();
  const BatchCall allowed = batch({QStringLiteral("--allow-cut"), folder, output});
  EXPECT_EQ(allowed.status, 0) << allowed.err.toStdString();
  EXPECT_TRUE(allowed.err.contains(QStringLiteral("注意:按 --allow-cut 照样生成"))) << allowed.err.toStdString();
  EXPECT_TRUE(allowed.err.contains(longName));
  EXPECT_EQ(files(output), QStringList({"01.doc"}));
}

// Every status the man page lists, with the words that explain it.
TEST_F(BatchTest, EndsWithTheStatusTheManPageListsAndSaysWhy) {
  const QString folder = teacherFolder(QStringLiteral("高三1班"), classesOfSizes({2}));
  const QString empty = workspace.path(QStringLiteral("空"));
  QDir().mkpath(empty);
  QProcessEnvironment noOffice = QProcessEnvironment::systemEnvironment();
  noOffice.insert(QStringLiteral("VELLUMKIT_LIBREOFFICE_PROGRAM"), workspace.path(QStringLiteral("没有办公软件")));
  const QString output = workspace.path(QStringLiteral("输出"));
  struct Case {
    const char* what;
    QStringList arguments;
    QProcessEnvironment environment;
    int status;
    QString said;  // in standard error, or with --help and --version in standard output
  };
  const QProcessEnvironment usual = QProcessEnvironment::systemEnvironment();
  const std::vector<Case> cases{
      {"an unknown option",
       {QStringLiteral("--frobnicate"), folder, output},
       usual,
       2,
       QStringLiteral("不认识的选项 --frobnicate")},
      {"no folders", {}, usual, 2, QStringLiteral("请给出文件夹和输出文件夹")},
      {"a run with --json",
       {QStringLiteral("--json"), folder, output},
       usual,
       0,
       QStringLiteral("\"file\": \"01.doc\"")},
      {"--school without its number",
       {folder, output, QStringLiteral("--school")},
       usual,
       2,
       QStringLiteral("选项 --school 后面缺少值")},
      {"--help", {QStringLiteral("--help")}, usual, 0, QStringLiteral("用法: vellumkit-batch")},
      {"--version", {QStringLiteral("--version")}, usual, 0, QStringLiteral("vellumkit-batch " VELLUMKIT_VERSION)},
      {"a dash for a folder", {QStringLiteral("-"), output}, usual, 2, QStringLiteral("“-”不是文件夹")},
      {"--jobs beyond what it may be",
       {QStringLiteral("--jobs=9"), folder, output},
       usual,
       2,
       QStringLiteral("--jobs 要一个 1 到 8 的数")},
      {"--school= with no number",
       {QStringLiteral("--school="), folder, output},
       usual,
       2,
       QStringLiteral("选项 --school 后面缺少值")},
      {"a folder that is not there",
       {workspace.path(QStringLiteral("没有这个文件夹")), output},
       usual,
       2,
       QStringLiteral("文件夹 %1 不存在\n用法见 vellumkit-batch --help")
           .arg(workspace.path(QStringLiteral("没有这个文件夹")))},
      {"a preview folder that cannot be written",
       {QStringLiteral("--preview"), workspace.writeFile(QStringLiteral("一个文件"), "x") + QStringLiteral("/预览"),
        folder, output},
       usual,
       2,
       QStringLiteral("无法写入")},
      {"a folder without template and roster",
       {empty, output},
       usual,
       1,
       QStringLiteral("在文件夹 %1 中没有找到证书模板 毕业证.dot 和名单 毕业证数据.xls。").arg(empty)},
      {"no office where the variable points", {folder, output}, noOffice, 3, QStringLiteral("没有找到 LibreOffice")},
      {"a run that prints", {folder, output}, usual, 0, QStringLiteral("已生成 1 个文件(2 人)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const BatchCall call = batch(c.arguments, c.environment);
    EXPECT_EQ(call.status, c.status) << call.err.toStdString();
    const QString& where = c.status == 0 && c.arguments.value(0).startsWith(QStringLiteral("--")) ? call.out : call.err;
    EXPECT_TRUE(where.contains(c.said)) << "out: " << call.out.toStdString() << "\nerr: " << call.err.toStdString();
  }
  EXPECT_EQ(files(output), QStringList{QStringLiteral("01.doc")});
}

// The check reads and tells, and writes nothing: not the roster, no output folder, no
// backup. It lists every kind of fault at once, where a run stops at the first.
TEST_F(BatchTest, TheCheckListsEveryRefusalAndWhatWouldBeWrittenAndWritesNothing) {
  auto students = classesOfSizes({3, 2}, false);
  students[0].id = num(1.10101200501011E+17);
  students[3].id = txt(students[3].id.text.left(17) + (students[3].id.text.endsWith('1') ? "2" : "1"));
  templateBoxes.push_back({QStringLiteral("《班主任》"), 12.0, 8.0});
  const QString folder = teacherFolder(QStringLiteral("高三2班"), students, {tick});
  const QString roster = folder + QStringLiteral("/毕业证数据.xls");
  const QByteArray before = readFile(roster);
  const QString output = workspace.path(QStringLiteral("输出"));

  const BatchCall call = batch({QStringLiteral("--check"), QStringLiteral("--json"), folder, output});
  EXPECT_EQ(call.status, 1) << call.err.toStdString();
  const QJsonObject report = QJsonDocument::fromJson(call.out.toUtf8()).object();
  EXPECT_FALSE(report.value("passes").toBool());
  QStringList refusals;
  std::map<QString, QJsonArray> rowsByKind;
  for (const auto& refusal : report.value("refusals").toArray()) {
    refusals << refusal.toObject().value("message").toString();
    rowsByKind[refusal.toObject().value("kind").toString()] = refusal.toObject().value("rows").toArray();
  }
  EXPECT_EQ(refusals.filter(QStringLiteral("以数字保存")).size(), 1) << refusals.join('\n').toStdString();
  EXPECT_EQ(refusals.filter(QStringLiteral("校验码")).size(), 1) << refusals.join('\n').toStdString();
  // Each refusal says its kind and the rows of the file it names.
  EXPECT_EQ(rowsByKind[QStringLiteral("idAsNumber")], QJsonArray{2});
  EXPECT_EQ(rowsByKind[QStringLiteral("idCheckCharacter")], QJsonArray{5});
  EXPECT_EQ(report.value("unmatchedPlaceholders").toArray(), QJsonArray{QStringLiteral("班主任")});
  const QJsonArray classes = report.value("classes").toArray();
  ASSERT_EQ(classes.size(), 2);
  EXPECT_EQ(classes[0].toObject().value("students").toInt(), 3);
  EXPECT_TRUE(classes[0].toObject().value("ticked").toBool());
  EXPECT_FALSE(classes[1].toObject().value("ticked").toBool());
  const QJsonObject planned{{QStringLiteral("file"), QStringLiteral("01.doc")}, {QStringLiteral("records"), 3}};
  EXPECT_EQ(report.value("documents").toArray(), QJsonArray{planned});

  EXPECT_EQ(readFile(roster), before) << "the check changed the roster";
  EXPECT_EQ(files(folder), (QStringList{QStringLiteral("毕业证.dot"), QStringLiteral("毕业证数据.xls")}))
      << "the check left a file beside the roster";
  EXPECT_FALSE(QFileInfo::exists(output)) << "the check made the output folder";
  EXPECT_FALSE(QFileInfo::exists(workspace.path(QStringLiteral("home/.local/share/Vellumkit/backups"))));
}

// What a check says would be written is what the run then writes.
TEST_F(BatchTest, APassingCheckNamesTheDocumentsTheRunThenWrites) {
  // The blank cell unticks the middle class. Documents are numbered by the class's place in the
  // roster, not by a running count, so the third class stays 03 and no 02 appears.
  const QString folder = teacherFolder(QStringLiteral("高三3班"), classesOfSizes({2, 3, 4}), {tick, txt(""), tick});
  const QString output = workspace.path(QStringLiteral("输出"));
  const BatchCall check = batch({QStringLiteral("--check"), folder, output});
  EXPECT_EQ(check.status, 0) << check.out.toStdString() << check.err.toStdString();
  EXPECT_TRUE(check.out.contains(QStringLiteral("检查结果:可以生成。"))) << check.out.toStdString();
  EXPECT_TRUE(check.out.contains(QStringLiteral("  01.doc  2 人\n  03.doc  4 人\n"))) << check.out.toStdString();
  const BatchCall run = batch({folder, output});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(files(output), (QStringList{QStringLiteral("01.doc"), QStringLiteral("03.doc")}));
}

// Each PDF is the class's document as the engine lays it out, word for word and place
// for place; its preview is the first certificate's page at 150 dpi.
TEST_F(BatchTest, ThePdfIsTheDocumentsLayoutAndThePreviewItsFirstCertificate) {
  REQUIRE_PDF_TOOLS();
  const QString folder = teacherFolder(QStringLiteral("高三4班"), classesOfSizes({3, 2}));
  const QString output = workspace.path(QStringLiteral("输出"));
  const QString previews = workspace.path(QStringLiteral("预览"));
  const BatchCall call = batch({QStringLiteral("--pdf"), QStringLiteral("--preview"), previews, folder, output});
  ASSERT_EQ(call.status, 0) << call.err.toStdString();
  EXPECT_EQ(files(output), (QStringList{"01.doc", "01.pdf", "02.doc", "02.pdf"}));
  EXPECT_TRUE(call.err.contains(QStringLiteral("正在画 02.doc 的预览"))) << "the previews drew without a word";
  for (const QString& name : {QStringLiteral("01"), QStringLiteral("02")}) {
    SCOPED_TRACE(name.toStdString());
    const auto exported = pdfWordsOf(QDir(output).filePath(name + ".pdf"));
    const auto laidOut = pdfPagesOf(QDir(output).filePath(name + ".doc"));
    ASSERT_EQ(exported.size(), laidOut.size());
    for (size_t p = 0; p < laidOut.size(); ++p) {
      ASSERT_EQ(exported[p].size(), laidOut[p].size()) << "page " << p + 1;
      for (size_t w = 0; w < laidOut[p].size(); ++w) {
        EXPECT_EQ(exported[p][w].text, laidOut[p][w].text);
        constexpr double kTenthMillimetre = 72.0 / 254.0;
        EXPECT_NEAR(exported[p][w].box.left(), laidOut[p][w].box.left(), kTenthMillimetre);
        EXPECT_NEAR(exported[p][w].box.top(), laidOut[p][w].box.top(), kTenthMillimetre);
      }
    }
    const QSizeF page = pdfPageSizesOf(QDir(output).filePath(name + ".pdf")).at(0);
    const QImage preview(QDir(previews).filePath(name + ".png"));
    ASSERT_FALSE(preview.isNull());
    EXPECT_NEAR(preview.width(), page.width() / 72.0 * 150.0, 1.0);
    EXPECT_NEAR(preview.height(), page.height() / 72.0 * 150.0, 1.0);
  }
  EXPECT_EQ(files(previews), (QStringList{"01.png", "02.png"}));
}

// An option's value after "=", a run on one office that says nothing of success, and
// "--" before a folder that looks like an option.
TEST_F(BatchTest, OptionsReadAsCommandLineToolsReadThem) {
  const QString folder = teacherFolder(QStringLiteral("--高三7班"), classesOfSizes({2, 2}));
  const QString output = workspace.path(QStringLiteral("输出"));
  const BatchCall call = batch({QStringLiteral("--quiet"), QStringLiteral("--jobs=1"),
                                QStringLiteral("--school=4400123"), QStringLiteral("--"), folder, output});
  EXPECT_EQ(call.status, 0) << call.err.toStdString();
  EXPECT_TRUE(call.err.isEmpty()) << call.err.toStdString();
  EXPECT_EQ(files(output), (QStringList{QStringLiteral("01.doc"), QStringLiteral("02.doc")}));
  REQUIRE_PDF_TOOLS();
  EXPECT_TRUE(pageText(pdfPagesOf(output + QStringLiteral("/01.doc")).at(0)).contains(QStringLiteral("4400123")));
}

// A year group in one call: each teacher's folder into its own, in the order people
// read the names, a refused one costing itself alone, every sub-folder that cannot be
// run named with why, documents from before told apart, and a table at the end.
TEST_F(BatchTest, EachTeachersFolderIsPrintedIntoItsOwnWithASummaryAtTheEnd) {
  teacherFolder(QStringLiteral("年级/高三10班"), classesOfSizes({2}));
  teacherFolder(QStringLiteral("年级/高三2班"), classesOfSizes({3, 1}));
  auto refused = classesOfSizes({2});
  refused[1].id = num(1.10101200501011E+17);
  teacherFolder(QStringLiteral("年级/高三3班"), refused);
  teacherFolder(QStringLiteral("年级/高三4班"), classesOfSizes({2}));
  QFile::remove(workspace.path(QStringLiteral("年级/高三4班/毕业证数据.xls")));
  teacherFolder(QStringLiteral("年级/高三5班"), classesOfSizes({2}));
  QFile::rename(workspace.path(QStringLiteral("年级/高三5班/毕业证数据.xls")),
                workspace.path(QStringLiteral("年级/高三5班/毕业证数据.XLS")));
  QDir().mkpath(workspace.path(QStringLiteral("年级/资料")));
  const QByteArray notUtf8 = QFile::encodeName(workspace.path(QStringLiteral("年级/"))) + "\xB8\xDF\xC8\xFD";
  ASSERT_EQ(::mkdir(notUtf8.constData(), 0755), 0);
  const QString output = workspace.path(QStringLiteral("输出"));
  // From an earlier run with other ticks: 01.doc is written again, 05.doc is not.
  QDir().mkpath(output + QStringLiteral("/高三10班"));
  for (const char* old : {"01.doc", "05.doc"}) workspace.writeFile(QStringLiteral("输出/高三10班/") + old, "old");

  const BatchCall call = batch({QStringLiteral("--each"), workspace.path(QStringLiteral("年级")), output});
  EXPECT_EQ(call.status, 1) << call.err.toStdString();
  EXPECT_EQ(files(output + QStringLiteral("/高三10班")),
            (QStringList{QStringLiteral("01.doc"), QStringLiteral("05.doc")}));
  EXPECT_EQ(files(output + QStringLiteral("/高三2班")),
            (QStringList{QStringLiteral("01.doc"), QStringLiteral("02.doc")}));
  EXPECT_TRUE(files(output + QStringLiteral("/高三3班")).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(output + QStringLiteral("/资料")));
  for (const QString& said :
       {QStringLiteral("vellumkit-batch: [高三3班] 第3行"),
        QStringLiteral("[高三4班] 其中没有 毕业证数据.xls,没有运行。请放入它后重试!"),
        QStringLiteral("[高三5班] 其中的 毕业证数据.XLS 应改名为 毕业证数据.xls"),
        QStringLiteral("[资料] 其中没有 毕业证.dot 和 毕业证数据.xls,没有运行。请放入这两个文件后重试!"),
        QStringLiteral("文件夹名不是 UTF-8 编码"), QStringLiteral("[高三10班] 以前生成的 01.doc 已被这次生成的替换"),
        QStringLiteral("[高三10班] 保存位置中的 05.doc 是以前生成的,这次没有生成")}) {
    EXPECT_TRUE(call.err.contains(said)) << said.toStdString() << "\n" << call.err.toStdString();
  }
  const QStringList table = call.out.trimmed().split('\n');
  ASSERT_EQ(table.size(), 8) << call.out.toStdString();
  const QStringList order = table.mid(1);
  auto rowOf = [&](const QString& name) {
    for (qsizetype i = 0; i < order.size(); ++i) {
      if (order[i].startsWith(name + QLatin1Char(' '))) return i;
    }
    return qsizetype{-1};
  };
  EXPECT_LT(rowOf(QStringLiteral("高三2班")), rowOf(QStringLiteral("高三3班")));
  EXPECT_LT(rowOf(QStringLiteral("高三5班")), rowOf(QStringLiteral("高三10班")));
  EXPECT_TRUE(order.value(rowOf(QStringLiteral("高三2班"))).contains(QStringLiteral("已生成  2     4")));
  EXPECT_TRUE(order.value(rowOf(QStringLiteral("高三3班"))).contains(QStringLiteral("被拒绝  0     0")));
  EXPECT_TRUE(order.value(rowOf(QStringLiteral("高三4班"))).contains(QStringLiteral("未运行")));
  EXPECT_TRUE(order.value(rowOf(QStringLiteral("资料"))).contains(QStringLiteral("未运行")));
}

// The bar's line fits the terminal, whatever the step says and however narrow it is.
TEST(ProgressLine, FitsTheTerminalItIsDrawnOn) {
  const QString label = QStringLiteral("[高三年级第十二班(理科实验班)] ");
  const QString step = QStringLiteral("正在生成 07.doc(第 7 个班级,共 12 个,45 名学生)……");
  for (int columns : {20, 40, 80, 120}) {
    const QString line = batch::progressLine(label, 7, 12, step, columns);
    EXPECT_LE(batch::displayWidth(line), columns - 1) << columns;
    EXPECT_TRUE(line.startsWith(label.left(8))) << line.toStdString();
  }
  EXPECT_EQ(batch::progressLine({}, 1, 2, QStringLiteral("第一步"), 80),
            QStringLiteral("[##########----------] 第一步"));
}

TEST(FolderOrder, NamesReadAsPeopleReadThem) {
  const QStringList pairs[] = {{"高三2班", "高三10班"}, {"二班", "三班"}, {"高三(1)班", "高三(2)班"},
                               {"十班", "十一班"},      {"九班", "十班"}, {"十九班", "二十班"},
                               {"2班", "１２班"},       {"a", "b"}};
  for (const auto& pair : pairs) {
    EXPECT_TRUE(batch::readsBefore(pair[0], pair[1])) << pair[0].toStdString() << " before " << pair[1].toStdString();
    EXPECT_FALSE(batch::readsBefore(pair[1], pair[0])) << pair[1].toStdString() << " after " << pair[0].toStdString();
  }
}

// Ctrl+C mid-merge ends the office at once and the program with 130: the roster whole,
// no document half written, no office left running.
TEST_F(BatchTest, CtrlCEndsTheRunWithTheRosterWholeAndNoDocumentHalfWritten) {
  for (const auto& [signal, status] : {std::pair{SIGINT, 130}, {SIGTERM, 143}}) {
    SCOPED_TRACE(signal);
    const QString folder =
        teacherFolder(QStringLiteral("高三6班-%1").arg(signal), classesOfSizes(std::vector<int>(12, 40)));
    const QString output = workspace.path(QStringLiteral("输出-%1").arg(signal));
    const auto process = startBatch({folder, output}, workspace.path(QStringLiteral("home")));
    ASSERT_TRUE(process->waitForStarted(10000));
    const qint64 pid = process->processId();
    QByteArray said = untilItWrites(*process);
    ASSERT_TRUE(said.contains("正在生成")) << said.toStdString();
    ::kill(static_cast<pid_t>(pid), signal);
    ASSERT_TRUE(process->waitForFinished(60000));
    said += process->readAllStandardError();
    EXPECT_EQ(process->exitCode(), status) << said.toStdString();
    EXPECT_TRUE(said.contains("生成被中断")) << said.toStdString();
    for (const QString& name : files(output)) {
      EXPECT_TRUE(name.endsWith(QStringLiteral(".doc")) && !name.startsWith('.')) << name.toStdString();
    }
    EXPECT_EQ(officeProcessesOf(pid), 0) << "an office of the program is still running";
    auto book = sharedEngine()->spreadsheet().open(folder + QStringLiteral("/毕业证数据.xls"));
    EXPECT_EQ(book->sheet(QStringLiteral("附件")).lastFilledRow(1), 12 * 40 + 1) << "the roster lost students";
    book->close(false);
  }
}

// The offices of a year group signalled while they store the first folder's classes:
// killed (SIGKILL) or stopped (SIGSTOP, which the bound on their work ends). That folder
// fails alone with the cause said, the next ones get a new office and are written.
TEST_F(BatchTest, AYearGroupGoesOnWithANewOfficeAfterItsOfficesDiedOrStopped) {
  teacherFolder(QStringLiteral("年级/高三1班"), classesOfSizes(std::vector<int>(4, 40)));
  teacherFolder(QStringLiteral("年级/高三2班"), classesOfSizes({2}));
  teacherFolder(QStringLiteral("年级/高三3班"), classesOfSizes({3}));
  for (const auto& [signal, cause] : std::vector<std::pair<int, QString>>{{SIGKILL, QStringLiteral("意外退出")},
                                                                          {SIGSTOP, QStringLiteral("没有响应")}}) {
    SCOPED_TRACE(signal);
    const QString output = workspace.path(QStringLiteral("输出%1").arg(signal));
    const auto process = startBatch({QStringLiteral("--each"), workspace.path(QStringLiteral("年级")), output},
                                    workspace.path(QStringLiteral("home")));
    ASSERT_TRUE(process->waitForStarted(10000));
    const qint64 pid = process->processId();
    QByteArray said = untilItWrites(*process);
    ASSERT_TRUE(said.contains("[高三1班]")) << said.toStdString();
    for (const qint64 office : officeProcessIdsOf(pid)) ::kill(static_cast<pid_t>(office), signal);
    ASSERT_TRUE(process->waitForFinished(300000));
    said += process->readAllStandardError();
    const QString out = QString::fromUtf8(process->readAllStandardOutput());
    EXPECT_EQ(process->exitCode(), 3) << said.toStdString();
    EXPECT_TRUE(QString::fromUtf8(said).contains(cause)) << said.toStdString();
    EXPECT_EQ(files(output + QStringLiteral("/高三2班")), QStringList{QStringLiteral("01.doc")}) << said.toStdString();
    EXPECT_EQ(files(output + QStringLiteral("/高三3班")), QStringList{QStringLiteral("01.doc")});
    EXPECT_TRUE(out.contains(QStringLiteral("高三1班  故障"))) << out.toStdString();
    EXPECT_EQ(officeProcessesOf(pid), 0);
  }
}

// A signal as soon as the office is up, during a year group's check: the program ends
// with 130 at once, no further folder checked, no office left, and says no invented
// failure.
TEST_F(BatchTest, CtrlCEndsAYearGroupsCheckAtOnce) {
  for (const char* name : {"年级/高三1班", "年级/高三2班", "年级/高三3班"}) {
    teacherFolder(QString::fromUtf8(name), classesOfSizes(std::vector<int>(6, 40)));
  }
  const auto process =
      startBatch({QStringLiteral("--each"), QStringLiteral("--check"), workspace.path(QStringLiteral("年级"))},
                 workspace.path(QStringLiteral("home")));
  ASSERT_TRUE(process->waitForStarted(10000));
  const qint64 pid = process->processId();
  for (int i = 0; i < 300 && officeProcessesOf(pid) == 0; ++i) QThread::msleep(10);
  ::kill(static_cast<pid_t>(pid), SIGINT);
  ASSERT_TRUE(process->waitForFinished(60000));
  const QString err = QString::fromUtf8(process->readAllStandardError());
  const QString out = QString::fromUtf8(process->readAllStandardOutput());
  EXPECT_EQ(process->exitCode(), 130) << err.toStdString();
  EXPECT_FALSE(err.contains(QStringLiteral("运行时错误"))) << err.toStdString();
  EXPECT_FALSE(out.contains(QStringLiteral("== 高三3班 =="))) << out.toStdString();
  EXPECT_EQ(officeProcessesOf(pid), 0);
  // Nor the office's profile and work folder, which the program makes as it starts it.
  EXPECT_EQ(QDir::temp().entryList({QStringLiteral("vellumkit-%1-*").arg(pid)}, QDir::AllEntries | QDir::Hidden),
            QStringList());
}

// An office that fails as it starts: the program ends with 3 and says the cause in one
// line; the office's own words, which go with its work folder, are kept in the log.
TEST_F(BatchTest, AnOfficeThatFailsToStartLeavesItsWordsInTheLog) {
  const QString folder = teacherFolder(QStringLiteral("高三8班"), classesOfSizes({2}));
  // The real office but for its program, which says why it cannot start and ends.
  const QString real = QFileInfo(office::findOfficeProgramDir()).absolutePath();
  const QString fake = workspace.path(QStringLiteral("fake-office"));
  QDir().mkpath(fake + QStringLiteral("/program"));
  for (const QFileInfo& entry : QDir(real).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    if (entry.fileName() != QLatin1String("program"))
      QFile::link(entry.absoluteFilePath(), fake + "/" + entry.fileName());
  }
  for (const QFileInfo& entry :
       QDir(real + QStringLiteral("/program")).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    if (entry.fileName() != QLatin1String("soffice.bin")) {
      QFile::link(entry.absoluteFilePath(), fake + QStringLiteral("/program/") + entry.fileName());
    }
  }
  const QString office = workspace.writeFile(QStringLiteral("fake-office/program/soffice.bin"),
                                             "#!/bin/sh\necho 'cannot open display: fake-office-words' >&2\nexit 1\n");
  QFile(office).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("VELLUMKIT_LIBREOFFICE_PROGRAM"), fake + QStringLiteral("/program"));
  const BatchCall call = batch({QStringLiteral("--check"), folder}, environment);
  EXPECT_EQ(call.status, 3) << call.err.toStdString();
  EXPECT_EQ(call.err.trimmed().count('\n'), 0) << call.err.toStdString();
  EXPECT_TRUE(call.err.contains(QStringLiteral("LibreOffice 启动失败"))) << call.err.toStdString();
  QFile log(workspace.path(QStringLiteral("home/.local/state/Vellumkit/vellumkit.log")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("cannot open display: fake-office-words"));
}

// No display, no window system: the program runs and loads no library of one, the
// office module it loads at run time included.
TEST_F(BatchTest, RunsWithoutADisplayAndLoadsNoWindowSystemLibrary) {
  const QString folder = teacherFolder(QStringLiteral("高三5班"), classesOfSizes({2}));
  QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
  // With all three gone, neither an X11 nor a Wayland desktop is named, and no Qt platform is
  // chosen in their place.
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) headless.remove(variable);
  // The dynamic loader then records each library it searches for and loads, in a file named after
  // the trace path and the process id. Reading the file of call.pid keeps to the program's own
  // process.
  headless.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
  const QString trace = workspace.path(QStringLiteral("ld"));
  headless.insert(QStringLiteral("LD_DEBUG_OUTPUT"), trace);
  const BatchCall call = batch({folder, workspace.path(QStringLiteral("输出"))}, headless);
  ASSERT_EQ(call.status, 0) << call.err.toStdString();
  const QString loaded = QString::fromUtf8(readFile(trace + QStringLiteral(".%1").arg(call.pid)));
  // These two checks come first because an empty trace would pass the loop below without proving
  // anything. The second shows that the trace reaches as far as the module loaded at run time.
  ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Core"))) << "no trace of the libraries loaded";
  ASSERT_TRUE(loaded.contains(QStringLiteral("libvellumkit_libreoffice"))) << "the office module was not loaded";
  for (const char* library : {"libX11", "libxcb", "libQt6Gui", "libQt6Widgets", "libwayland"}) {
    EXPECT_FALSE(loaded.contains(QLatin1String(library))) << library << " was loaded";
  }
}

}  // namespace
