// Rosters and templates as teachers really keep them, run as the 确定 button runs them:
// what the teacher is told, and what the files hold afterwards.

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "generation/GenerationRun.h"
#include "generation/RosterBackup.h"
#include "tests/glue/Glue.h"
#include "tests/support/Rosters.h"
#include "tests/support/Templates.h"
#include "tests/support/TestEngine.h"
#include "tests/support/Workspace.h"

using namespace testsupport;
using office::CellBlock;
using office::CellValue;

namespace {

class TeacherFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_ENGINE();
    QDir().mkpath(inputs.outputFolder);
  }

  void writeTemplate(const std::vector<Box>& boxes = standardBoxes()) {
    const QString source = workspace.writeFile(QStringLiteral("template.fodt"), certificateTemplate(boxes));
    convertDocument(source, inputs.templatePath, QStringLiteral("MS Word 97 Vorlage"));
    QFile::remove(source);
  }

  void writeRoster(const std::vector<SheetSource>& book) {
    workspace.writeWorkbook(QFileInfo(inputs.rosterPath).fileName(), book);
  }

  generation::RunOutcome run() { return generation::runGeneration(inputs, sharedEngine()); }

  QString message(const generation::RunOutcome& outcome) const {
    return outcome.message ? outcome.message->text : QStringLiteral("(no message)");
  }

  CellBlock roster(const QString& address) {
    auto book = sharedEngine()->spreadsheet().open(inputs.rosterPath);
    CellBlock values = book->sheet(QStringLiteral("附件")).values(address);
    book->close(false);
    return values;
  }

  QStringList entries(const QString& folder) const {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  Workspace workspace;
  generation::RunInputs inputs = runInputs(workspace.root());
};

std::vector<Student> fourStudents() { return classesOfSizes({4}, false); }

// Bytes overwritten a fifth into a saved roster: the engine loads such a file without a
// word, its sheets empty (further in, it loads with students missing).
void damage(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.seek(file.size() / 5);
  file.write(QByteArray(64, '\x5a'));
}

struct RefusedRoster {
  const char* what;
  std::function<std::vector<SheetSource>()> book;
  std::function<void(const QString& rosterPath)> afterWriting;
  std::function<QString(const generation::RunInputs&)> message;
};

TEST_F(TeacherFilesTest, RostersThatWouldPrintWrongAreRefusedAndStayAsTheyWere) {
  const std::vector<RefusedRoster> cases{
      {"identity numbers that Excel stored as numbers",
       [] {
         auto students = fourStudents();
         students[1].id = num(1.10101200501011E+17);
         students[3].id = num(1.10101200604022E+17);
         return rosterBook(students, {tick});
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "第3行(李)、第5行(欧阳小明)共2行身份证号码是以数字保存的,最后几位已经丢失,无法使用。"
             "请把“附件”表的B列设置为文本格式,重新输入这些身份证号码后再试!");
       }},
      {"a roster of the header alone",
       [] { return rosterBook({}, {tick}); },
       {},
       [](const generation::RunInputs& in) {
         return QStringLiteral(
                    "名单文件 %1 的“附件”表中没有学生,文件可能已损坏或是空的。名单没有改动,请检查该文件后重试!")
             .arg(in.rosterPath);
       }},
      {"three different class numbers that the sort brings together",
       [] {
         // Sorted by column D: 甲甲 and 乙乙 (class 1), 丙丙 (2), 丁丁 and 戊戊 (3). Rows 3, 4
         // and 5 of the sorted order, 乙乙, 丙丙 and 丁丁, are rows 5, 4 and 6 of the file.
         const std::vector<Student> students{
             {num(3), txt(idNumber(2007, 1, 5, 1)), num(5), QStringLiteral("戊戊")},
             {num(1), txt(idNumber(2007, 1, 1, 1)), num(1), QStringLiteral("甲甲")},
             {num(2), txt(idNumber(2007, 1, 3, 1)), num(3), QStringLiteral("丙丙")},
             {num(1), txt(idNumber(2007, 1, 2, 1)), num(2), QStringLiteral("乙乙")},
             {num(3), txt(idNumber(2007, 1, 4, 1)), num(4), QStringLiteral("丁丁")},
         };
         return rosterBook(students, {tick, tick, tick});
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral("第4行丙丙(2)、第5行乙乙(1)、第6行丁丁(3)班级编号互不相同请先检查!");
       }},
      {"a damaged file",
       [] {
         return rosterBook(classesOfSizes({45, 50, 48}), {tick, tick, tick});
       },
       damage,
       [](const generation::RunInputs& in) {
         return QStringLiteral(
                    "名单文件 %1 的“附件”表中没有学生,文件可能已损坏或是空的。名单没有改动,请检查该文件后重试!")
             .arg(in.rosterPath);
       }},
  };
  writeTemplate();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeRoster(c.book());
    if (c.afterWriting) c.afterWriting(inputs.rosterPath);
    const QByteArray before = readFile(inputs.rosterPath);
    const auto outcome = run();
    EXPECT_EQ(message(outcome), c.message(inputs));
    EXPECT_EQ(readFile(inputs.rosterPath), before) << "the roster must stay byte for byte as it was";
    EXPECT_TRUE(entries(inputs.outputFolder).isEmpty());
    EXPECT_TRUE(entries(inputs.backupFolder).isEmpty()) << "nothing was saved, so nothing was backed up";
  }
}

TEST_F(TeacherFilesTest, NamesOutsideTheBasicPlaneAreSpacedAsOthersAre) {
  auto students = fourStudents();
  students[0].name = QStringLiteral("𠮷");
  students[1].name = QStringLiteral("王𠮷");
  students[2].name = QStringLiteral("𬌗𠮷明");
  writeRoster(rosterBook(students, {tick}));
  writeTemplate();
  const auto outcome = run();
  EXPECT_FALSE(outcome.message) << message(outcome).toStdString();
  EXPECT_EQ(roster(QStringLiteral("E2:E4")), CellBlock({{txt("𠮷　𠮷")}, {txt("王　𠮷")}, {txt("𬌗𠮷明")}}));
  EXPECT_EQ(entries(inputs.outputFolder), QStringList{"01.doc"});
}

TEST_F(TeacherFilesTest, SpacingNamesKeepsTheFormattingOfNamesItLeaves) {
  auto students = fourStudents();
  students[2].name = QStringLiteral("王小明");  // row 4, its 王 in red
  auto book = rosterBook(students, {tick});
  book[2].redFirstCharacterCells = {{4, 5}};
  writeRoster(book);
  writeTemplate();
  // 王 in a span of its own, 小明 plain or in a span of another style.
  const QRegularExpression redWang(
      QStringLiteral("<text:span text:style-name=\"[^\"]+\">王</text:span>(<text:span[^>]*>)?小明"));
  ASSERT_TRUE(flatXmlOf(inputs.rosterPath, QStringLiteral("OpenDocument Spreadsheet Flat XML")).contains(redWang));
  const auto outcome = run();
  EXPECT_FALSE(outcome.message) << message(outcome).toStdString();
  EXPECT_EQ(roster(QStringLiteral("E2:E3")), CellBlock({{txt("张　三")}, {txt("李　李")}}));
  EXPECT_TRUE(flatXmlOf(inputs.rosterPath, QStringLiteral("OpenDocument Spreadsheet Flat XML")).contains(redWang))
      << "王 of 王小明 lost its colour";
}

TEST_F(TeacherFilesTest, ATemplateWithNothingToPrintIsRefusedBeforeAnyDocument) {
  const std::vector<std::pair<const char*, std::function<void()>>> templates{
      {"an empty file", [&] { workspace.writeFile(QFileInfo(inputs.templatePath).fileName(), {}); }},
      {"a template without text boxes", [&] { writeTemplate({}); }},
  };
  for (const auto& [what, write] : templates) {
    SCOPED_TRACE(what);
    writeRoster(rosterBook(fourStudents(), {tick}));
    write();
    const auto outcome = run();
    EXPECT_EQ(message(outcome),
              QStringLiteral("证书模板 %1 中没有文本框,无法生成证书。模板可能已损坏或是空的,请检查模板后重试!")
                  .arg(inputs.templatePath));
    EXPECT_TRUE(entries(inputs.outputFolder).isEmpty());
  }
}

TEST_F(TeacherFilesTest, EachSaveIsPrecededByABackupOfTheRosterAsItWas) {
  writeRoster(rosterBook(fourStudents(), {tick}));
  writeTemplate();
  const QByteArray before = readFile(inputs.rosterPath);
  const auto outcome = run();
  EXPECT_FALSE(outcome.message) << message(outcome).toStdString();
  const QStringList backups = entries(inputs.backupFolder);
  ASSERT_EQ(backups.size(), 1);
  EXPECT_TRUE(backups[0].endsWith(QStringLiteral("_毕业证数据.xls"))) << backups[0].toStdString();
  EXPECT_EQ(readFile(QDir(inputs.backupFolder).filePath(backups[0])), before);
  EXPECT_NE(readFile(inputs.rosterPath), before) << "the roster itself was prepared";
}

TEST(RosterBackups, TheNewestThirtyAreKeptAndNothingElseIsTouched) {
  Workspace workspace;
  const QString roster = workspace.writeFile(QStringLiteral("毕业证数据.xls"), "roster");
  const QString folder = workspace.path(QStringLiteral("backups"));
  QDir().mkpath(folder);
  workspace.writeFile(QStringLiteral("backups/notes.txt"), "the teacher's own");
  const QDateTime start(QDate(2026, 6, 20), QTime(8, 0));
  for (int i = 0; i < 33; ++i) {
    ASSERT_FALSE(generation::backUpRoster(roster, folder, start.addSecs(i * 60)));
  }
  QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(names.size(), 31);
  EXPECT_TRUE(names.removeOne(QStringLiteral("notes.txt")));
  EXPECT_EQ(names.front(), QStringLiteral("2026-06-20_08-03-00-000_毕业证数据.xls")) << "the oldest three are gone";
  EXPECT_EQ(names.back(), QStringLiteral("2026-06-20_08-32-00-000_毕业证数据.xls"));

  const QString blocked = workspace.writeFile(QStringLiteral("not-a-folder"), "");
  const auto refusal = generation::backUpRoster(roster, blocked, start);
  ASSERT_TRUE(refusal);
  EXPECT_TRUE(refusal->text.startsWith(QStringLiteral("无法把名单文件备份到"))) << refusal->text.toStdString();
}

}  // namespace
