// Rosters and templates as teachers really keep them, run as the 确定 button runs them
// and as the batch program runs and checks them: what the teacher is told, and what the
// files hold afterwards.

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "generation/GenerationRun.h"
#include "generation/RosterBackup.h"
#include "generation/RunCheck.h"
#include "tests/glue/Glue.h"
#include "tests/support/BatchProgram.h"
#include "tests/support/Pdf.h"
#include "tests/support/Rosters.h"
#include "tests/support/Templates.h"
#include "tests/support/TestEngine.h"
#include "tests/support/Workspace.h"

using namespace testsupport;
using office::CellBlock;
using office::CellValue;

namespace {

// Each test gets a fresh instance, so its folder, roster and template are its own and nothing
// carries over from one test to the next. The usual order is writeRoster and writeTemplate, then
// run, then a look at the outcome and at the files through roster, entries or readFile. A
// successful run rewrites the roster, so a test that wants the typed state again must write it
// again.
class TeacherFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_ENGINE();
    // Tests that clear this folder with removeRecursively delete the folder itself, and have to
    // make it again before the next run.
    QDir().mkpath(inputs.outputFolder);
  }

  // Goes through a flat XML text document that the engine converts to the Word 97 template format.
  // The source is deleted afterwards so that the folder handed to the batch program holds the
  // template and not a second document beside it.
  void writeTemplate(const std::vector<Box>& boxes = standardBoxes()) {
    const QString source = workspace.writeFile(QStringLiteral("template.fodt"), certificateTemplate(boxes));
    convertDocument(source, inputs.templatePath, QStringLiteral("MS Word 97 Vorlage"));
    QFile::remove(source);
  }

  // writeWorkbook takes a name within the workspace, not a full path, so the file name is cut out
  // of rosterPath. This holds as long as the roster lies directly in the workspace root.
  void writeRoster(const std::vector<SheetSource>& book) {
    workspace.writeWorkbook(QFileInfo(inputs.rosterPath).fileName(), book);
  }

  // Works on the real files in the workspace. When it succeeds, the roster on disk is the prepared
  // one and no longer what writeRoster wrote.
  generation::RunOutcome run() { return generation::runGeneration(inputs, sharedEngine()); }

  // The batch program on the same files: its check names the refusal before anything is
  // written, and its run tells it and ends with status 1, the roster as it was.
  void expectTheBatchProgramToRefuse(const QString& said) {
    // Compared once after the check and once after the batch run, so a failure tells which of the
    // two wrote to the roster.
    const QByteArray before = readFile(inputs.rosterPath);
    const generation::RunCheck check = generation::checkRun(inputs, sharedEngine());
    // A check can report several findings, while a run returns one message. The expected text
    // therefore has to be among the findings, not the sole one.
    QStringList found;
    for (const auto& refusal : check.findings) found << refusal.text;
    EXPECT_TRUE(found.contains(said)) << "the check found: " << found.join(" | ").toStdString();
    EXPECT_EQ(readFile(inputs.rosterPath), before) << "a check changed the roster";
    const BatchCall call = callBatch({workspace.root(), inputs.outputFolder}, workspace.path(QStringLiteral("home")));
    EXPECT_EQ(call.status, 1) << call.err.toStdString();
    EXPECT_TRUE(call.err.contains(oneLine(said))) << call.err.toStdString();
    EXPECT_EQ(readFile(inputs.rosterPath), before) << "the batch run changed the roster";
  }

  // A real file of another format or with a password, in the roster's place.
  void replaceByRealFile(const QString& rosterPath, const char* name) {
    // QFile::rename does not overwrite: it fails when the target exists. The roster written a
    // moment before has to go first.
    QFile::remove(rosterPath);
    // A failed ASSERT returns from this helper alone, and the calling test goes on. The failure is
    // still recorded against that test.
    ASSERT_TRUE(QFile::rename(workspace.copyRealFile(name), rosterPath));
  }

  QString message(const generation::RunOutcome& outcome) const {
    return outcome.message ? outcome.message->text : QStringLiteral("(no message)");
  }

  // Opens the saved file anew, so it shows what is on disk and not what the run held in memory.
  // Row 0 of the result is the first row of the address: for "A2:M12", index 0 is sheet row 2.
  CellBlock roster(const QString& address) {
    auto book = sharedEngine()->spreadsheet().open(inputs.rosterPath);
    CellBlock values = book->sheet(QStringLiteral("附件")).values(address);
    book->close(false);
    return values;
  }

  // Hidden files count too, so a leftover temporary or lock file with a dot name fails an isEmpty
  // check. Subfolders are not listed. A folder that does not exist gives an empty list, which is
  // why the backup folder can be checked even if no run has made it.
  QStringList entries(const QString& folder) const {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  // Must stay declared before inputs: members are initialised in the order of declaration, and
  // inputs is built from workspace.root().
  Workspace workspace;
  generation::RunInputs inputs = runInputs(workspace.root());
};

// One class, in file order: student i stands on sheet row i + 2, below the header. The row numbers
// in the expected messages rest on this, for example students[1] on 第3行 and students[3], 欧阳小明, on
// 第5行.
std::vector<Student> fourStudents() { return classesOfSizes({4}, false); }

// Bytes overwritten a fifth into a saved roster: the engine loads such a file without a
// word, its sheets empty (further in, it loads with students missing).
void damage(const QString& path) {
  // ReadWrite keeps the contents, whereas WriteOnly alone would truncate the file. The 64 bytes
  // replace others in place, so the length stays the same. The file is flushed and closed when the
  // function returns, before anything reads it again.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.seek(file.size() / 5);
  file.write(QByteArray(64, '\x5a'));
}

// One refusal. The workbook and the message are functions, so a workbook is built when its case
// runs, and a message can name the roster path, which differs from one workspace to the next.
struct RefusedRoster {
  const char* what;
  std::function<std::vector<SheetSource>()> book;
  // May be left empty, and the loop tests for that before the call. Otherwise it changes or
  // replaces the file that was just written.
  std::function<void(const QString& rosterPath)> afterWriting;
  std::function<QString(const generation::RunInputs&)> message;
};

// The cases share one path: write the roster, spoil the file if the case asks for it, have the
// check and the batch program refuse it, then have the run refuse it with the same words. Because
// none of them may write, all three see identical bytes.
TEST_F(TeacherFilesTest, RostersThatWouldPrintWrongAreRefusedAndStayAsTheyWere) {
  const std::vector<RefusedRoster> cases{
      {"identity numbers that Excel stored as numbers",
       [] {
         auto students = fourStudents();
         // The value is 110101200501011000: fifteen digits kept, and zeros where the last three of
         // the eighteen were. The real ending cannot be recovered from it, so the message asks for
         // the numbers to be typed again.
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
         // Three marks for the three classes, so that a missing tick is not what the refusal is
         // about.
         return rosterBook(students, {tick, tick, tick});
       },
       {},
       [](const generation::RunInputs&) {
         // The students are named by their rows in the file as typed, in ascending order, and not
         // by their sorted positions: 丙丙 on 4, 乙乙 on 5, 丁丁 on 6. That is where the teacher will
         // look for them.
         return QStringLiteral("第4行丙丙(2)、第5行乙乙(1)、第6行丁丁(3)班级编号互不相同请先检查!");
       }},
      {"identity numbers with a digit typed twice and without their check character",
       [] {
         auto students = fourStudents();
         // Copies the character at index 8 and inserts it beside itself, which makes 19
         // characters. The next line cuts another number to 17. Both have the wrong length, so
         // they share one message.
         students[1].id = txt(students[1].id.text.insert(8, students[1].id.text.at(8)));
         students[2].id = txt(students[2].id.text.left(17));
         return rosterBook(students, {tick});
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral("第3行(李)、第4行(王小明)共2行身份证号码有误,无法转换出生日期和性别,请先检查!");
       }},
      {"an identity number whose check character does not match",
       [] {
         auto students = fourStudents();
         QString id = students[0].id.text;
         // Index 17 is the eighteenth character. A 1 becomes 2 and whatever else stands there, an
         // X included, becomes 1, so the result differs from the right character and is still a
         // plausible digit.
         id[17] = id[17] == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1');
         students[0].id = txt(id);
         return rosterBook(students, {tick});
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "第2行(张三)共1行身份证号码的校验码(第18位)与前17位对不上,可能输错或颠倒了数字。请核对后重试!");
       }},
      {"a birth date of 30 February",
       [] {
         auto students = fourStudents();
         // Characters 7 to 14 read 20070230. The expected message is about the date and not the
         // check character, so this number has to pass the check character test for the case to
         // mean anything.
         students[3].id = txt(idNumber(2007, 2, 30, 1));
         return rosterBook(students, {tick});
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "第5行(欧阳小明)共1行身份证号码中的出生日期(第7至14位)不是真实的日期,可能输错了数字。请核对后重试!");
       }},
      {"a student at the bottom without a class number",
       [] {
         auto students = fourStudents();
         // The last row is the hard one: with column A empty there, a program that finds the end
         // of the list by the class column would stop one student early.
         students[3].classNumber = empty;
         return rosterBook(students, {tick});
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "第5行(欧阳小明)共1行没有班级编号(A列是空的),这些学生不会被打印。请填写班级编号,或删除这些行后重试!");
       }},
      {"sort keys empty or pasted as text among numbers",
       [] {
         auto students = fourStudents();
         // Row 3 has no key and row 4 has digits kept as text, while rows 2 and 5 have numbers. A
         // spreadsheet sorts numbers before text and puts empty cells last, so both students would
         // leave their class.
         students[1].sortKey = empty;
         students[2].sortKey = txt("1002");
         return rosterBook(students, {tick});
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "第3行(李)、第4行(王小明)共2行的“学号”(D列,排序用)是空的或不是数字,而其他学生的是数字:"
             "排序会把他们排到最后,不属于任何班级。请填上数字后重试!");
       }},
      {"one class typed as the number 101 and as the text \"101\"",
       [] {
         auto students = fourStudents();
         // Rows 2 and 3 hold the number and rows 4 and 5 the text. The message names the first row
         // of each way of writing it, 2 and 4.
         students[0].classNumber = students[1].classNumber = num(101);
         students[2].classNumber = students[3].classNumber = txt("101");
         return rosterBook(students, {tick, tick});
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "第2行张三(101)、第4行王小明(101)是同一个班级,但没有排在一起(中间隔着其他班级,或班级编号一处是数字、"
             "一处是文本),这个班级会打印不全。请让同班学生排在一起、班级编号写法一致后重试!");
       }},
      {"a class column merged class by class",
       [] {
         auto students = classesOfSizes({2, 2}, false);
         // In a merged block just the top cell has a value, so the second student of each class
         // gets an empty one, as in a file merged in Excel.
         students[1].classNumber = students[3].classNumber = empty;
         auto book = rosterBook(students, {tick, tick});
         // A merge is given as first row, first column, number of rows, number of columns: {2, 1,
         // 2, 1} is A2:A3 and {4, 1, 2, 1} is A4:A5. book[2] is the 附件 sheet.
         book[2].merges = {{2, 1, 2, 1}, {4, 1, 2, 1}};
         return book;
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "“附件”表第2行、第4行有合并的单元格(A至E列)。合并后只有第一格有内容,其余学生会缺少班级或其他数据。"
             "请取消合并,在每一行填上完整内容后重试!");
       }},
      {"a merged header cell",
       [] {
         auto book = rosterBook(fourStudents(), {tick});
         // F1:G1, that is the headers of sex and birth year. The covered cell G1 loses its header,
         // so a placeholder of that name would find no column.
         book[2].merges = {{1, 6, 1, 2}};
         return book;
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "“附件”表的表头(第1行)有合并的单元格,证书上将填不进数据。请取消合并,让A1至I1每格各有一个表头后重试!");
       }},
      {"an error value among the names",
       [] {
         auto students = fourStudents();
         // A name that begins with an equals sign goes into the cell as a formula, here one that
         // yields #N/A.
         students[2].name = QStringLiteral("=NA()");
         return rosterBook(students, {tick});
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "第4行共1行的A至E列有错误值(如 #N/A、#REF!),无法打印。请改正这些单元格的公式或内容后重试!");
       }},
      {"an empty row among the students",
       [] {
         auto book = rosterBook(fourStudents(), {tick});
         // rows[0] is the header, so position 3 is sheet row 4. The last two students move down to
         // rows 5 and 6.
         book[2].rows.insert(book[2].rows.begin() + 3, office::CellRow{});
         return book;
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "“附件”表的第4行共1行是空行(A至E列都没有内容),空行下面的学生会被当作另一个班级。请删除空行后重试!");
       }},
      {"a title row inserted above the headers",
       [] {
         auto book = rosterBook(fourStudents(), {tick});
         // The header moves to row 2, where the first student is expected. The message quotes that
         // whole row so the teacher can see what was taken for a student.
         book[2].rows.insert(book[2].rows.begin(), office::CellRow{txt("2026届毕业生名单")});
         return book;
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "“附件”表的第2行(班级、身份证号、学籍号、学号、姓名、性别、出生年、出生月、出生日)不是学生,看起来是表头:"
             "表头上方可能插入了标题行。第1行必须是表头,学生从第2行开始,请删除表头上方的行后重试!");
       }},
      {"the roster sheet named with a space after it",
       [] {
         auto book = rosterBook(fourStudents(), {tick});
         // The sheet is not silently accepted under its near name. The message quotes the name
         // with its space, since the difference is hard to see on a sheet tab.
         book[2].name = QStringLiteral("附件 ");
         return book;
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "名单文件中没有名为“附件”的工作表,但有一个名为“附件 ”的工作表(名字里多了空格)。请把它改名为“附件”后重试!");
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
      {"no class ticked",
       [] {
         // An empty cell and a × both count as plainly not ticked, so what is left to refuse is
         // that nothing would be printed.
         return rosterBook(classesOfSizes({2, 2}), {empty, txt("×")});
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "“统计表”中没有勾选任何班级,不会生成证书,名单也没有改动。"
             "请在要打印的班级那一行的A列填上“√”(从第3行起,一个班级一行)后重试!");
       }},
      {"a mark that is neither a tick nor plainly no",
       [] {
         // A Latin letter x, unlike the × sign of the case above, may mean yes or no. One unclear
         // mark stops the whole run even though class 2 is properly ticked.
         return rosterBook(classesOfSizes({2, 2}), {txt("x"), tick});
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "“统计表”第3行(班级1)的A列既不是“√”也不是空的,看不出是否要打印这些班级。"
             "要打印的班级请填“√”,不打印的请清空该格,然后重试!");
       }},
      {"统计表 listing a class the roster lacks",
       [] {
         // Three marks for two classes: 统计表 lists classes from row 3 on, so the third mark puts a
         // class 3 on row 5 that has no students in 附件.
         return rosterBook(classesOfSizes({2, 2}), {tick, tick, tick});
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "“统计表”第5行(班级3)列出的班级在“附件”表中没有学生。"
             "请核对“统计表”B列的班级编号与“附件”表A列是否一致后重试!");
       }},
      {"a mistyped sort key that puts a student among another class",
       [] {
         auto students = classesOfSizes({3, 3}, false);
         // students[4] is the second student of class 2, on row 6. The key 1001 lies within the
         // range of class 1, and the sort would carry the student there. The refusal leaves both
         // the class and the key for the teacher to judge.
         students[4].sortKey = num(1001);
         return rosterBook(students, {tick, tick});
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "第6行刘洋的班级是2,但排序号(D列“1001”)把他排进了1班的学生中间,可能输错了排序号。"
             "程序不会改动他的班级。请核对他的排序号和班级后重试!");
       }},
      {"the same identity number on two rows",
       [] {
         auto students = fourStudents();
         // Rows 2 and 5 now carry one number under two names. The names do not matter: the number
         // decides that it is the same student.
         students[3].id = students[0].id;
         return rosterBook(students, {tick});
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "第2行(张三)与第5行(欧阳小明)的身份证号码相同:同一个学生会打印两张证书,多用一张证书纸。"
             "请删除重复的行,或改正填错的身份证号码后重试!");
       }},
      {"a name that a formula leaves empty",
       [] {
         auto students = fourStudents();
         // The cell is not blank, as it holds a formula, but its result is empty text. It has to
         // be judged by its value.
         students[2].name = QStringLiteral("=\"\"");
         return rosterBook(students, {tick});
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "“附件”表第4行共1行的姓名(E列)是空的,证书上将没有名字。请填上这些学生的姓名,或删除这些行后重试!");
       }},
      {"names with characters lost in a conversion",
       [] {
         auto students = fourStudents();
         // The two usual traces of a lost character: a plain question mark here and the
         // replacement character U+FFFD below.
         students[1].name = QStringLiteral("李?");
         students[3].name = QStringLiteral("欧阳\uFFFD明");
         return rosterBook(students, {tick});
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "第3行(李?)、第5行(欧阳\uFFFD明)共2行的姓名中有“?”或无法显示的字符,可能是文件转换编码时丢失的字,"
             "证书上会印出问号。请改正这些姓名后重试!");
       }},
      {"the teacher's own sex against the identity number",
       [] {
         auto book = rosterBook(fourStudents(), {tick});
         // Widened to six cells so that index 5, column F, exists. The other students have no sex
         // typed in, and the message counts just the one row that contradicts its number.
         book[2].rows[1].resize(6);
         book[2].rows[1][5] = txt("男");
         return book;
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "第2行(张三)共1行的性别(F列)与身份证号码第17位不符(第17位单数为男,双数为女)。"
             "证书按身份证号码印性别:请核对这些学生的性别和身份证号码后重试!");
       }},
      {"姓名 and 学籍号 swapped, headers and all",
       [] {
         auto book = rosterBook(fourStudents(), {tick});
         // Index 2 is column C and index 4 column E. The header row is swapped along with the
         // students, so the sheet looks consistent in itself. It is wrong only because data is
         // read by column position.
         for (auto& row : book[2].rows) std::swap(row.at(2), row.at(4));
         return book;
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "“附件”表的列顺序与程序要求的不同:“姓名”在C列,应在E列。"
             "程序按列的位置读取数据(A列班级、B列身份证号、D列排序号、E列姓名、F至I列性别和出生年月日),"
             "请把这些列移回原来的位置后重试!");
       }},
      {"a protected 附件",
       [] {
         auto book = rosterBook(fourStudents(), {tick});
         book[2].isProtected = true;
         return book;
       },
       {},
       [](const generation::RunInputs&) {
         return QStringLiteral(
             "名单文件的“附件”表设置了工作表保护,程序无法在其中整理和填写数据,名单没有改动。"
             "请在 Excel 中打开名单,选择“审阅”→“撤销工作表保护”(有密码时输入密码),保存后重试!");
       }},
      {"a roster with a password to open", [] { return rosterBook(fourStudents(), {tick}); },
       [this](const QString& rosterPath) { replaceByRealFile(rosterPath, "excel-password-to-open.xls"); },
       [](const generation::RunInputs& in) {
         // The message contains the full path, hence the function of inputs. The workbook this
         // case writes first is a placeholder that the real file then replaces.
         return QStringLiteral(
                    "名单文件 %1 设置了打开密码,程序无法读取。请在 Excel 中用密码打开它,"
                    "取消打开密码(把密码清空)后保存,然后重试!")
             .arg(in.rosterPath);
       }},
      {"an Excel 95 workbook", [] { return rosterBook(fourStudents(), {tick}); },
       [this](const QString& rosterPath) { replaceByRealFile(rosterPath, "excel-95-workbook.xls"); },
       [](const generation::RunInputs& in) {
         return QStringLiteral(
                    "名单文件 %1 是 Excel 95 或更早版本的格式,程序无法按这种格式保存整理后的名单。"
                    "请在 Excel 中打开它,“另存为”“Excel 97-2003 工作簿(*.xls)”,"
                    "文件名仍为 毕业证数据.xls,然后重试!")
             .arg(in.rosterPath);
       }},
      {"an Excel 2003 XML spreadsheet named .xls", [] { return rosterBook(fourStudents(), {tick}); },
       [this](const QString& rosterPath) { replaceByRealFile(rosterPath, "excel-2003-xml-spreadsheet.xml"); },
       [](const generation::RunInputs& in) {
         // The file keeps its .xls name here, so the expected answer shows that the format is told
         // from the contents and not from the extension.
         return QStringLiteral(
                    "名单文件 %1 实际上是“XML 电子表格 2003”格式(只是扩展名为 .xls),"
                    "程序无法按这种格式保存整理后的名单。请在 Excel 中打开它,“另存为”"
                    "“Excel 97-2003 工作簿(*.xls)”,文件名仍为 毕业证数据.xls,然后重试!")
             .arg(in.rosterPath);
       }},
  };
  // One good template serves the whole table, so a refusal can come from nothing but the roster.
  writeTemplate();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeRoster(c.book());
    if (c.afterWriting) c.afterWriting(inputs.rosterPath);
    // Taken after afterWriting, so the damaged or replaced file is the state that has to survive,
    // not the workbook written before it.
    const QByteArray before = readFile(inputs.rosterPath);
    // Comes before run(), and proves the roster unchanged, so the run below starts from the same
    // bytes.
    expectTheBatchProgramToRefuse(c.message(inputs));
    const auto outcome = run();
    EXPECT_EQ(message(outcome), c.message(inputs));
    EXPECT_EQ(readFile(inputs.rosterPath), before) << "the roster must stay byte for byte as it was";
    // The folder is not cleared between cases. A document written by one case would make the later
    // ones fail here as well, so look at the first failure.
    EXPECT_TRUE(entries(inputs.outputFolder).isEmpty());
    EXPECT_TRUE(entries(inputs.backupFolder).isEmpty()) << "nothing was saved, so nothing was backed up";
  }
}

// What a teacher's typing leaves around the values (spaces of every kind, the
// apostrophe that keeps digits as text, a space after a header, a placeholder typed
// with spaces) is no part of them: every certificate prints the student.
TEST_F(TeacherFilesTest, WhiteSpaceAroundValuesHeadersAndPlaceholdersPrintsAsIfTrimmed) {
  auto students = fourStudents();
  const QString id = students[0].id.text;
  students[0].id = txt(id + QStringLiteral(" "));
  // An ideographic space before the number and a no-break space after it. A trim that knows ASCII
  // blanks alone would leave both and make the number too long.
  students[1].id = txt(QStringLiteral("\u3000") + students[1].id.text + QStringLiteral("\u00A0"));
  students[2].id = txt(QStringLiteral("'") + students[2].id.text);
  students[0].name = QStringLiteral("张三 ");
  students[1].name = QStringLiteral(" 王五");
  students[2].name = QStringLiteral("李四\u3000");
  auto book = rosterBook(students, {tick});
  // The header gets a trailing space and the placeholder below gets spaces inside its brackets.
  // The two still have to match each other, or the name box would stay unfilled.
  book[2].rows[0][4] = txt(QStringLiteral("姓名 "));
  writeRoster(book);
  auto boxes = standardBoxes();
  boxes[1].text = QStringLiteral("《 姓名 》");
  writeTemplate(boxes);
  const auto outcome = run();
  ASSERT_FALSE(outcome.message) << message(outcome).toStdString();
  EXPECT_EQ(roster(QStringLiteral("B2:B2")), CellBlock({{txt(id)}}));
  // The blanks around the names are gone, and the ideographic space now between the two characters
  // is the one the preparation puts into two-character names.
  EXPECT_EQ(roster(QStringLiteral("E2:E4")), CellBlock({{txt("张　三")}, {txt("王　五")}, {txt("李　四")}}));
  REQUIRE_PDF_TOOLS();
  const auto pages = pdfPagesOf(QDir(inputs.outputFolder).filePath(QStringLiteral("01.doc")));
  // One page per student. An ASSERT, because the loop below indexes into the pages.
  ASSERT_EQ(pages.size(), 4u);
  // pdftotext splits the spaced name at its ideographic space.
  for (const auto& [page, name] : {std::pair{0, "张 三"}, {1, "王 五"}, {2, "李 四"}}) {
    const QString text = pageText(pages[static_cast<size_t>(page)]);
    // Both halves are needed: the name has to be there, and the placeholder as typed must not
    // remain beside it.
    EXPECT_TRUE(text.contains(QString::fromUtf8(name)) && !text.contains(QStringLiteral("《 姓名")))
        << text.toStdString();
  }
}

// A teacher's own columns after I (a phone number, a note) move with their students in
// the sort, those beyond an empty column too.
TEST_F(TeacherFilesTest, TheTeachersOwnColumnsKeepTheirStudentsThroughTheSort) {
  const auto students = classesOfSizes({5, 6});
  auto book = rosterBook(students, {tick, tick});
  auto& sheet = book[2].rows;
  // Columns A to M. Index 11, column L, is left unset on purpose: a sort range that ends at the
  // first empty column would leave M behind.
  sheet[0].resize(13);
  sheet[0][9] = txt(QStringLiteral("电话"));
  sheet[0][10] = txt(QStringLiteral("备注"));
  sheet[0][12] = txt(QStringLiteral("家长电话"));
  for (size_t r = 1; r < sheet.size(); ++r) {
    sheet[r].resize(13);
    // Each note contains the identity number from the same row. After the sort, a row can thus be
    // checked by itself, without knowing where its student stood before.
    sheet[r][9] = txt(QStringLiteral("电话") + sheet[r][1].text);  // the student's own
    sheet[r][10] = txt(QStringLiteral("备注") + sheet[r][1].text);
    sheet[r][12] = txt(QStringLiteral("家长") + sheet[r][1].text);  // beyond the empty column L
  }
  writeRoster(book);
  writeTemplate();
  const auto outcome = run();
  ASSERT_FALSE(outcome.message) << message(outcome).toStdString();
  // The header counts as a row, so the size equals the last sheet row: 1 + 5 + 6 gives 12, and the
  // address becomes A2:M12.
  const int lastRow = static_cast<int>(sheet.size());
  const CellBlock after = roster(QStringLiteral("A2:M%1").arg(lastRow));
  for (size_t r = 0; r < after.size(); ++r) {
    const QString id = after[r][1].text;
    EXPECT_EQ(after[r][9], txt(QStringLiteral("电话") + id)) << "row " << r + 2;
    EXPECT_EQ(after[r][10], txt(QStringLiteral("备注") + id)) << "row " << r + 2;
    EXPECT_EQ(after[r][12], txt(QStringLiteral("家长") + id)) << "row " << r + 2;
    if (r > 0) {
      // Guards the checks above, which would also hold if no row had moved.
      EXPECT_LT(after[r - 1][3].number, after[r][3].number) << "not sorted";
    }
  }
}

// A student added below a prepared roster is prepared too: identity number checked,
// name spaced, sex and birth date written, and printed with the class.
// Rosters as class teachers keep them, each printed whole through both front ends, and
// saved as the teacher meant them.
struct PrintedRoster {
  // One roster that must print, with what the documents and the saved sheet should hold
  // afterwards.
  const char* what;
  std::function<std::vector<SheetSource>()> book;
  // One entry per document, in the order in which the run returns them. A class that is not ticked
  // has no entry.
  std::vector<int> classSizes;  // the documents' records
  QString rows;                 // the address of "附件" compared after the run
  // The values at the address in rows, row by row. These are the prepared values, not the typed
  // ones.
  CellBlock saved;
};

// Each roster goes through the run and then, written afresh, through the batch program. Both must
// leave the same values in 附件 and the same number of documents.
TEST_F(TeacherFilesTest, RostersAsTeachersKeepThemPrintEveryStudent) {
  // The expected rows below follow from these: id1 gives 男 and 1 September 2008, id2 gives 女 and 2
  // October 2008.
  const QString id1 = idNumber(2008, 9, 1, 1), id2 = idNumber(2008, 10, 2, 2), id3 = idNumber(2007, 1, 3, 3);
  const std::vector<PrintedRoster> cases{
      {"class numbers typed with a blank after them and in full-width digits",
       [&] {
         auto book = rosterBook({{num(1), txt(id1), num(1), QStringLiteral("张三")},
                                 {txt("2 "), txt(id2), num(2), QStringLiteral("李四")},
                                 {txt("２"), txt(id3), num(3), QStringLiteral("王五")}},
                                {tick, tick});
         // Cuts 统计表 to its two top rows and one row each for classes 1 and 2. The "2 " and the
         // full-width ２ are one class, so they must not need a line of their own.
         book[0].rows.resize(4);
         return book;
       },
       {1, 2},
       QStringLiteral("A2:A4"),
       {{num(1)}, {num(2)}, {num(2)}}},
      {"a name pasted from a Word table with a line break in it",
       [&] {
         return rosterBook({{num(1), txt(id1), num(1), QStringLiteral("阿依努尔\n古丽")},
                            {num(1), txt(id2), num(2), QStringLiteral("张三")}},
                           {tick});
       },
       {2},
       QStringLiteral("E2:E3"),
       {{txt("阿依努尔古丽")}, {txt("张　三")}}},
      {"sex and birth date exported in Arabic digits, I2 filled",
       [&] {
         auto book = rosterBook(
             {{num(1), txt(id1), num(1), QStringLiteral("张三")}, {num(1), txt(id2), num(2), QStringLiteral("李四")}},
             {tick});
         // Written out cell by cell for A to I. The sex agrees with the identity number, as it
         // must to pass the check shown in the refusals. The year, month and day are numbers, and
         // the run is expected to turn them into Chinese numerals: 2008 to 二○○八, 10 to 十.
         book[2].rows[1] = {num(1), txt(id1), txt("c"), num(1), txt("张三"), txt("男"), num(2008), num(9), num(1)};
         book[2].rows[2] = {num(1), txt(id2), txt("c"), num(2), txt("李四"), txt("女"), num(2008), num(10), num(2)};
         return book;
       },
       {2},
       QStringLiteral("E2:I3"),
       {{txt("张　三"), txt("男"), txt("二○○八"), txt("九"), txt("一")},
        {txt("李　四"), txt("女"), txt("二○○八"), txt("十"), txt("二")}}},
      {"统计表 in another order than 附件, a heading row above, a merged tick",
       [&] {
         // No marks are passed because the 统计表 sheet is replaced as a whole just below. Class 3,
         // with four students, stays unticked, which leaves documents of 2, 3 and 1 records.
         auto book = rosterBook(classesOfSizes({2, 3, 4, 1}), {});
         // Rows 3 to 7: a heading, class 3 unticked, class 1, then 2 and 4 under one merged tick.
         book[0].rows = {{txt("打印"), txt("班级")},
                         {},
                         {empty, txt("高三年级")},
                         {empty, num(3)},
                         {tick, num(1)},
                         {tick, txt("２班")},
                         {empty, num(4)}};
         // A6:A7. The tick itself is stored in A6 alone and A7 reads as empty, yet class 4 on row
         // 7 must count as ticked.
         book[0].merges = {{6, 1, 2, 1}};
         return book;
       },
       {2, 3, 1},
       QStringLiteral("A2"),
       {{num(1)}}},
      {"a phone number after an empty spacer column",
       [&] {
         // The sort keys are 2 and 1, so the two students change places, and the phone numbers
         // have to change places with them.
         auto book = rosterBook(
             {{num(1), txt(id1), num(2), QStringLiteral("张三")}, {num(1), txt(id2), num(1), QStringLiteral("李四")}},
             {tick});
         for (auto& row : book[2].rows) row.resize(12);
         book[2].rows[0][11] = txt("电话");
         book[2].rows[1][11] = txt("13900000001");
         book[2].rows[2][11] = txt("13900000002");
         return book;
       },
       {2},
       QStringLiteral("E2:L3"),
       {{txt("李　四"), txt("女"), txt("二○○八"), txt("十"), txt("二"), empty, empty, txt("13900000002")},
        {txt("张　三"), txt("男"), txt("二○○八"), txt("九"), txt("一"), empty, empty, txt("13900000001")}}},
  };
  writeTemplate();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeRoster(c.book());
    // Takes away the documents of the case before, so that what is counted below belongs to this
    // roster.
    QDir(inputs.outputFolder).removeRecursively();
    QDir().mkpath(inputs.outputFolder);
    const auto outcome = run();
    ASSERT_FALSE(outcome.message) << message(outcome).toStdString();
    std::vector<int> printed;
    // Collected into a list so that one comparison covers the number of documents, their order and
    // their sizes.
    for (const auto& document : outcome.documents) printed.push_back(document.records);
    EXPECT_EQ(printed, c.classSizes);
    EXPECT_EQ(roster(c.rows), c.saved);
    // The batch program on the same roster as the teacher typed it prints the same.
    writeRoster(c.book());
    // The folder is not made again this time. The batch call still has to end with status 0 and
    // its documents in place.
    QDir(inputs.outputFolder).removeRecursively();
    const BatchCall call = callBatch({workspace.root(), inputs.outputFolder}, workspace.path(QStringLiteral("home")));
    EXPECT_EQ(call.status, 0) << call.err.toStdString();
    // One file per printed class and nothing else, hidden files included.
    EXPECT_EQ(entries(inputs.outputFolder).size(), c.classSizes.size())
        << entries(inputs.outputFolder).join(' ').toStdString();
    EXPECT_EQ(roster(c.rows), c.saved);
  }
}

// Cells the teacher computes (the identity numbers from a list of her own) stay formulas
// where the run has nothing to change in them.
TEST_F(TeacherFilesTest, IdentityNumbersGivenByFormulasStayFormulas) {
  // The identity numbers are references to another sheet, and the sort keys 2 and 1 make the two
  // rows change places.
  auto book = rosterBook({{num(1), txt("=[$身份证.A1]"), num(2), QStringLiteral("张三")},
                          {num(1), txt("=[$身份证.A2]"), num(1), QStringLiteral("李四")}},
                         {tick});
  // Added at the end, so the positions of the sheets before it stay the same, as other code here
  // addresses them by index.
  book.push_back({QStringLiteral("身份证"), {{txt(idNumber(2008, 9, 1, 1))}, {txt(idNumber(2008, 10, 2, 2))}}});
  writeRoster(book);
  writeTemplate();
  const auto outcome = run();
  ASSERT_FALSE(outcome.message) << message(outcome).toStdString();
  // Reading values cannot tell a formula from a fixed text with the same result. The flat XML of
  // the saved file shows the formulas themselves.
  const QString xml = flatXmlOf(inputs.rosterPath, QStringLiteral("OpenDocument Spreadsheet Flat XML"));
  EXPECT_EQ(xml.count(QStringLiteral("of:=[$身份证.A")), 2) << "an identity number's formula was replaced";
  // Counting formulas is not enough: a reference that shifts with its row while sorting would
  // still be a formula but point at the other student. The values show that each number stayed
  // with its name.
  EXPECT_EQ(roster(QStringLiteral("B2:E3")),
            CellBlock({{txt(idNumber(2008, 10, 2, 2)), txt("c"), num(1), txt("李　四")},
                       {txt(idNumber(2008, 9, 1, 1)), txt("c"), num(2), txt("张　三")}}))
      << "the sort gave a student another's number";
}

// A sheet formatted far below its students before they were typed (shading, borders, a
// text format down to row 5000) is no damage.
TEST_F(TeacherFilesTest, ARosterFormattedFarBelowItsStudentsPrints) {
  auto book = rosterBook(fourStudents(), {tick});
  // Shades B2 to B5000 although the students end at row 5. The used area of the sheet is then far
  // longer than the list, and rows without content must not be taken for empty rows among students
  // or for missing ones.
  for (int row = 2; row <= 5000; ++row) book[2].shadedCells.emplace_back(row, 2);
  writeRoster(book);
  writeTemplate();
  const auto outcome = run();
  ASSERT_FALSE(outcome.message) << message(outcome).toStdString();
  ASSERT_EQ(outcome.documents.size(), 1u);
  // Four, the students alone: no certificate for a formatted row.
  EXPECT_EQ(outcome.documents[0].records, 4);
}

TEST_F(TeacherFilesTest, AStudentAddedToAPreparedRosterIsPreparedToo) {
  writeRoster(rosterBook(fourStudents(), {tick}));
  writeTemplate();
  ASSERT_FALSE(run().message);
  // The state after the first run, with names spaced and sex and birth date filled in. The second
  // run must leave these values alone, neither spacing a name twice nor converting a date again.
  const CellBlock prepared = roster(QStringLiteral("A2:I5"));
  {
    auto book = sharedEngine()->spreadsheet().open(inputs.rosterPath);
    // Typed as a teacher would, with a blank after the number and after the name, and without sex
    // or birth date. The key 1004 sorts after the others, so the student stays on row 6.
    book->sheet(QStringLiteral("附件"))
        .setValues(QStringLiteral("A6:E6"),
                   {{num(1), txt(idNumber(2006, 9, 21, 4) + QStringLiteral(" ")), txt("c"), num(1004), txt("李四 ")}});
    // Closed with true so that the edit is in the file, and closed before the run, which opens the
    // same roster.
    book->close(true);
  }
  QDir(inputs.outputFolder).removeRecursively();
  QDir().mkpath(inputs.outputFolder);
  const auto outcome = run();
  ASSERT_FALSE(outcome.message) << message(outcome).toStdString();
  EXPECT_EQ(roster(QStringLiteral("A2:I5")), prepared) << "the prepared students stay as they were";
  EXPECT_EQ(roster(QStringLiteral("A6:I6")),
            CellBlock({{num(1), txt(idNumber(2006, 9, 21, 4)), txt("c"), num(1004), txt("李　四"), txt("女"),
                        txt("二○○六"), txt("九"), txt("廿一")}}));
  REQUIRE_PDF_TOOLS();
  // The four students from before and the added one, in a single class document.
  EXPECT_EQ(pdfPagesOf(QDir(inputs.outputFolder).filePath(QStringLiteral("01.doc"))).size(), 5u);
}

// Such a character takes two UTF-16 units in a QString. By size(), 𠮷 would pass for a
// two-character name and be torn apart by the space, and 王𠮷 would pass for three characters and
// get none. Names must be measured in characters.
TEST_F(TeacherFilesTest, NamesOutsideTheBasicPlaneAreSpacedAsOthersAre) {
  auto students = fourStudents();
  students[0].name = QStringLiteral("𠮷");
  students[1].name = QStringLiteral("王𠮷");
  students[2].name = QStringLiteral("𬌗𠮷明");
  writeRoster(rosterBook(students, {tick}));
  writeTemplate();
  const auto outcome = run();
  EXPECT_FALSE(outcome.message) << message(outcome).toStdString();
  // One character is doubled around the space, two are set apart by it, and three stay as typed.
  EXPECT_EQ(roster(QStringLiteral("E2:E4")), CellBlock({{txt("𠮷　𠮷")}, {txt("王　𠮷")}, {txt("𬌗𠮷明")}}));
  EXPECT_EQ(entries(inputs.outputFolder), QStringList{"01.doc"});
}

TEST_F(TeacherFilesTest, SpacingNamesKeepsTheFormattingOfNamesItLeaves) {
  auto students = fourStudents();
  students[2].name = QStringLiteral("王小明");  // row 4, its 王 in red
  auto book = rosterBook(students, {tick});
  // Row 4, column 5, that is E4. A three-character name needs no spacing, so its cell should not
  // be written at all: writing plain text back would drop the colour of its first character.
  book[2].redFirstCharacterCells = {{4, 5}};
  writeRoster(book);
  writeTemplate();
  // 王 in a span of its own, 小明 plain or in a span of another style.
  const QRegularExpression redWang(
      QStringLiteral("<text:span text:style-name=\"[^\"]+\">王</text:span>(<text:span[^>]*>)?小明"));
  // Makes sure the colour is in the file before the run. Without this, the check at the end could
  // fail for a reason that has nothing to do with the run.
  ASSERT_TRUE(flatXmlOf(inputs.rosterPath, QStringLiteral("OpenDocument Spreadsheet Flat XML")).contains(redWang));
  const auto outcome = run();
  EXPECT_FALSE(outcome.message) << message(outcome).toStdString();
  // The neighbouring names were rewritten, so the run did go through this column and passed over
  // E4.
  EXPECT_EQ(roster(QStringLiteral("E2:E3")), CellBlock({{txt("张　三")}, {txt("李　李")}}));
  EXPECT_TRUE(flatXmlOf(inputs.rosterPath, QStringLiteral("OpenDocument Spreadsheet Flat XML")).contains(redWang))
      << "王 of 王小明 lost its colour";
}

// A template with nothing to merge is refused before the roster is touched: the
// teacher mends it and presses 确定 again.
TEST_F(TeacherFilesTest, ATemplateWithNothingToMergeIsRefusedBeforeTheRosterIsTouched) {
  const QString shown = inputs.templatePath;
  // A description, a function that puts the faulty template in place, and the message expected for
  // it. The roster is a good one throughout, so the refusal can come from the template alone.
  const std::vector<std::tuple<const char*, std::function<void()>, QString>> templates{
      {"an empty file", [&] { workspace.writeFile(QFileInfo(inputs.templatePath).fileName(), {}); },
       QStringLiteral("证书模板 %1 中没有文本框,无法生成证书。模板可能已损坏或是空的,请检查模板后重试!").arg(shown)},
      {"a template without text boxes", [&] { writeTemplate({}); },
       QStringLiteral("证书模板 %1 中没有文本框,无法生成证书。模板可能已损坏或是空的,请检查模板后重试!").arg(shown)},
      {"placeholders in a table instead of boxes",
       [&] {
         // Written by hand because writeTemplate makes text boxes, and this document must have its
         // placeholders in table cells.
         const QString source = workspace.writeFile(
             QStringLiteral("table.fodt"),
             QStringLiteral(
                 "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                 "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                 "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" office:version=\"1.2\" "
                 "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body><office:text>"
                 "<table:table table:name=\"证书\"><table:table-column table:number-columns-repeated=\"2\"/>"
                 "<table:table-row><table:table-cell><text:p>姓名</text:p></table:table-cell><table:table-cell>"
                 "<text:p>《姓名》</text:p></table:table-cell></table:table-row><table:table-row><table:table-cell>"
                 "<text:p>出生</text:p></table:table-cell><table:table-cell><text:p>《出生年》年《出生月》月</text:p>"
                 "</table:table-cell></table:table-row></table:table></office:text></office:body></office:document>")
                 .toUtf8());
         convertDocument(source, inputs.templatePath, QStringLiteral("MS Word 97 Vorlage"));
       },
       QStringLiteral("证书模板 %1 中的占位符(《姓名》、《出生年》、《出生月》)写在正文或表格里,没有放在文本框中;"
                      "程序只填写文本框中的占位符,文本框的位置就是打印的位置。请在模板中为每一项插入文本框"
                      "(“插入”→“文本框”),把占位符移进去,并把文本框固定在页面上,然后重试!")
           .arg(shown)},
      {"boxes without placeholders",
       [&] {
         writeTemplate({{QStringLiteral("毕业证书"), 7.0, 1.0, 6.0}, {QStringLiteral("姓名"), 2.0, 3.0}});
       },
       QStringLiteral("证书模板 %1 的文本框中没有占位符(如《姓名》),证书上将没有学生的数据。"
                      "请在模板的文本框中写上占位符后重试!")
           .arg(shown)},
      {"placeholders in look-alike brackets",
       [&] {
         // 《出生年》 is a proper placeholder, and still the template is refused, since the look-alikes
         // would be printed as they stand. 【注意】 is bracketed too, but the message leaves it out:
         // ordinary text in brackets is no mistake.
         writeTemplate({{QStringLiteral("«姓名»"), 2.0, 3.0},
                        {QStringLiteral("<<性别>>"), 7.0, 3.0},
                        {QStringLiteral("《出生年》"), 12.0, 3.0},
                        {QStringLiteral("【注意】"), 2.0, 6.0}});
       },
       QStringLiteral("证书模板 %1 中的 «姓名»、<<性别>> 看起来像占位符,但用的不是书名号《》,它们会原样印在证书上。"
                      "请在模板中改成 《姓名》、《性别》 这样的写法后重试!")
           .arg(shown)},
      {"placeholders that name no header",
       [&] {
         // The brackets are right but neither name is a header or one of the fixed words, so no
         // box could receive data.
         writeTemplate({{QStringLiteral("《名字》"), 2.0, 3.0}, {QStringLiteral("《生日》"), 7.0, 3.0}});
       },
       QStringLiteral("证书模板 %1 中的占位符(名字、生日)没有一个与名单“附件”表第1行的表头或固定文字"
                      "(日期、日期1、日期2、编号)相同,证书上将没有学生的数据。名单没有改动。"
                      "请让占位符与表头一致后重试!")
           .arg(shown)},
  };
  for (const auto& [what, write, said] : templates) {
    SCOPED_TRACE(what);
    // Written again for each template, so a roster touched in one case cannot pass for the
    // starting state of the next.
    writeRoster(rosterBook(fourStudents(), {tick}));
    const QByteArray before = readFile(inputs.rosterPath);
    write();
    expectTheBatchProgramToRefuse(said);
    const auto outcome = run();
    EXPECT_EQ(message(outcome), said);
    EXPECT_EQ(readFile(inputs.rosterPath), before) << "the roster was touched";
    EXPECT_TRUE(entries(inputs.outputFolder).isEmpty());
  }
}

TEST_F(TeacherFilesTest, EachSaveIsPrecededByABackupOfTheRosterAsItWas) {
  writeRoster(rosterBook(fourStudents(), {tick}));
  writeTemplate();
  // The typed state, which the backup has to equal byte for byte.
  const QByteArray before = readFile(inputs.rosterPath);
  const auto outcome = run();
  EXPECT_FALSE(outcome.message) << message(outcome).toStdString();
  const QStringList backups = entries(inputs.backupFolder);
  ASSERT_EQ(backups.size(), 1);
  // The name begins with a time stamp that the test cannot know, so its end is compared.
  EXPECT_TRUE(backups[0].endsWith(QStringLiteral("_毕业证数据.xls"))) << backups[0].toStdString();
  EXPECT_EQ(readFile(QDir(inputs.backupFolder).filePath(backups[0])), before);
  // Without this, the comparison above would prove little: an untouched roster would equal its
  // backup too.
  EXPECT_NE(readFile(inputs.rosterPath), before) << "the roster itself was prepared";
}

// The backups hold identity numbers: the owner's alone. The copy of the teacher's own
// typing, before the first preparation, outlives any number of later runs.
TEST(RosterBackups, TheNewestThirtyAndTheFirstAreKeptTheOwnersAloneAndNothingElseIsTouched) {
  // A plain TEST without the fixture: backing up copies a file and needs neither an engine nor a
  // template.
  Workspace workspace;
  const QString roster = workspace.writeFile(QStringLiteral("毕业证数据.xls"), "roster");
  const QString folder = workspace.path(QStringLiteral("backups"));
  QDir().mkpath(folder);
  // Opened to others on purpose, so that the owner-only mode expected below must have been set by
  // backUpRoster and not merely left by the system's defaults.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadOther | QFileDevice::ExeOther);
  workspace.writeFile(QStringLiteral("backups/notes.txt"), "the teacher's own");
  const QDateTime start(QDate(2026, 6, 20), QTime(8, 0));
  // 34 backups one minute apart, from 08:00 to 08:33. The last argument is true for the first
  // alone, which marks it as the copy from before the first preparation.
  for (int i = 0; i < 34; ++i) {
    ASSERT_FALSE(generation::backUpRoster(roster, folder, start.addSecs(i * 60), i == 0));
  }
  QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
  // The thirty newest, the marked first one and notes.txt.
  EXPECT_EQ(names.size(), 32);
  EXPECT_TRUE(names.removeOne(QStringLiteral("notes.txt")));
  // Taken out of the list as well, so that front() below is the oldest of the ordinary backups.
  // The time stamps run from year to millisecond, so order by name is order by time.
  EXPECT_TRUE(names.removeOne(QStringLiteral("2026-06-20_08-00-00-000_整理前_毕业证数据.xls"))) << "the first is gone";
  // Owner, group and others; Qt's "user" bits mirror one of them.
  const auto modeOf = [](const QString& path) { return QFileInfo(path).permissions() & 0x7077; };
  // The mask 0x7077 keeps the bits of owner, group and others and drops the 0x0700 bits, which Qt
  // fills in for the current user.
  EXPECT_EQ(modeOf(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  for (const QString& name : names) {
    if (!name.endsWith(QStringLiteral(".xls"))) continue;
    EXPECT_EQ(modeOf(QDir(folder).filePath(name)), QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        << name.toStdString();
  }
  // After the marked one, 33 remain, from 08:01 to 08:33. Keeping thirty drops 08:01, 08:02 and
  // 08:03.
  EXPECT_EQ(names.front(), QStringLiteral("2026-06-20_08-04-00-000_毕业证数据.xls")) << "the oldest three are gone";
  EXPECT_EQ(names.back(), QStringLiteral("2026-06-20_08-33-00-000_毕业证数据.xls"));

  // A plain file stands where the folder should be, so no folder can be made there. The failure
  // has to come back as a message to show and not as an exception.
  const QString blocked = workspace.writeFile(QStringLiteral("not-a-folder"), "");
  const auto refusal = generation::backUpRoster(roster, blocked, start);
  ASSERT_TRUE(refusal);
  EXPECT_TRUE(refusal->text.startsWith(QStringLiteral("无法把名单文件备份到"))) << refusal->text.toStdString();
}

}  // namespace
