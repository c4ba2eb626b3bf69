// The roster half of a run on real .xls workbooks: checks, first-time preparation, the
// print sheet, and the file on disk afterwards.

#include <gtest/gtest.h>

#include <QFile>

#include "generation/ClassMerge.h"
#include "generation/GenerationRun.h"
#include "generation/PrintSheet.h"
#include "office/OfficeError.h"
#include "tests/glue/Glue.h"
#include "tests/support/FailingSpreadsheet.h"
#include "tests/support/Rosters.h"
#include "tests/support/TestEngine.h"
#include "tests/support/Workspace.h"

using namespace testsupport;
using office::CellBlock;
using office::CellValue;

namespace {

// Each entry is a two-digit ordinal followed by the running total of records up to and including
// that class, and the leading "000" is the zero to start from. A range begins one past the
// previous entry's total: for j = 2, "1050" ends at 50 and "12100" at 100, which gives document
// "12" with records 51 to 100.
TEST(RecordRanges, NameTheDocumentByTheClassOrdinal) {
  const QStringList printed{"000", "1050", "12100", "99101"};
  const std::vector<std::tuple<int, QString, int, int>> cases{
      {1, "10", 1, 50}, {2, "12", 51, 100}, {3, "99", 101, 101}};
  for (const auto& [j, name, first, last] : cases) {
    const auto range = generation::recordRange(printed, j);
    EXPECT_EQ(range.documentName, name);
    EXPECT_EQ(range.first, first);
    EXPECT_EQ(range.last, last);
  }
  // The folder already ends in a slash and the result keeps both, so the join neither cleans the
  // path nor checks it.
  EXPECT_EQ(generation::documentPath("/srv/out/", "07"), QStringLiteral("/srv/out//07.doc")) << "joined as it stands";
}

class RosterTest : public testing::Test {
 protected:
  // Runs before each TEST_F, all of which drive the real engine. The tests of pure functions are
  // plain TESTs, so they do without it.
  void SetUp() override { REQUIRE_ENGINE(); }

  // Writes the workbook under the file name all these tests share and remembers its path for
  // sheetValues. A test that builds its own book has to set rosterPath itself.
  QString writeRoster(const std::vector<Student>& students, const std::vector<CellValue>& ticks) {
    rosterPath = workspace.writeWorkbook(QStringLiteral("毕业证数据.xls"), rosterBook(students, ticks));
    return rosterPath;
  }

  // The run is given the workspace root, not rosterPath, so a roster has to be written into this
  // workspace before prepare is called.
  generation::RunInputs inputs() const { return runInputs(workspace.root()); }

  // Takes the spreadsheet as a parameter so that a test can put a failing wrapper around the
  // shared engine.
  generation::RosterResult prepare(office::Spreadsheet& spreadsheet) {
    return generation::prepareRoster(inputs(), spreadsheet);
  }
  generation::RosterResult prepare() { return prepare(sharedEngine()->spreadsheet()); }

  // For tests that expect success. ADD_FAILURE records the refusal text without leaving the
  // function; std::get then throws on the wrong alternative, which ends the test instead of
  // letting it go on with no selection.
  generation::PrintedSelection prepared() {
    auto result = prepare();
    if (auto* refusal = std::get_if<generation::Refusal>(&result)) {
      ADD_FAILURE() << "refused: " << refusal->text.toStdString();
    }
    return std::get<generation::PrintedSelection>(result);
  }

  // Does a complete run, so when nothing is refused the roster on disk may have been changed. The
  // placeholder makes a missing refusal show up as a readable text mismatch.
  QString refusal() {
    auto result = prepare();
    auto* refused = std::get_if<generation::Refusal>(&result);
    return refused ? refused->text : QStringLiteral("(not refused)");
  }

  // Opens the file afresh, so it shows what was saved and not what a run held in memory. Closing
  // with false leaves the file as it is; the test that edits cells closes with true.
  CellBlock sheetValues(const QString& sheet, const QString& address) {
    auto book = sharedEngine()->spreadsheet().open(rosterPath);
    CellBlock values = book->sheet(sheet).values(address);
    book->close(false);
    return values;
  }

  Workspace workspace;
  // Empty until a workbook has been written; sheetValues and the byte comparisons read whatever
  // file it names.
  QString rosterPath;
};

TEST_F(RosterTest, TheTypicalRunPrintsClassesOneAndThree) {
  const auto students = classesOfSizes({45, 50, 48});
  writeRoster(students, {tick, empty, tick});
  const auto printed = prepared();

  EXPECT_EQ(printed.printedClasses, QStringList({"000", "0145", "0393"}));
  EXPECT_EQ(printed.printedClassCount, 2);
  EXPECT_EQ(printed.printedRecordCount, 93);
  // 45 + 50 + 48 students and the header make 144 rows, and the 93 printed records with their
  // header make 94. Row 95 is read as well, to show that nothing follows them.
  const CellBlock roster = sheetValues(QStringLiteral("附件"), QStringLiteral("A1:I144"));
  const CellBlock print = sheetValues(QStringLiteral("打印"), QStringLiteral("A1:I95"));
  for (int c = 0; c < 9; ++c) EXPECT_EQ(print[0][c], txt(rosterHeaders()[c]));
  // Records 1-45 are roster rows 2-46, records 46-93 rows 97-144, then nothing.
  for (int r = 0; r < 45; ++r) EXPECT_EQ(print[1 + r], roster[1 + r]) << "record " << r + 1;
  // Block indexes are sheet rows less one: class 3 starts after the header, 45 and 50 students, at
  // index 96, while in the print sheet it follows the header and 45 records, at index 46.
  for (int r = 0; r < 48; ++r) EXPECT_EQ(print[46 + r], roster[96 + r]) << "record " << r + 46;
  EXPECT_EQ(print[94], CellBlock(1, office::CellRow(9))[0]);
  // Column A holds the class. These two checks fix the real values, since the row comparisons
  // above would also pass if both sheets were wrong in the same way.
  EXPECT_EQ(print[1][0], num(1));
  EXPECT_EQ(print[46][0], num(3));

  EXPECT_TRUE(readFile(rosterPath).startsWith("\xD0\xCF\x11\xE0")) << "no longer a BIFF8 workbook";
  // This sheet is none of the three the run works with, so saving must bring its cells through
  // unchanged.
  EXPECT_EQ(sheetValues(QStringLiteral("备注"), QStringLiteral("A1:B1")), CellBlock({{txt("保留"), txt("保留!")}}));
  // The index counts printed classes from 1, because entry 0 is the "000" start. Index 2 is
  // therefore class 3 here, and its document is named "03", not "02".
  const auto ranges = std::vector{generation::recordRange(printed.printedClasses, 1),
                                  generation::recordRange(printed.printedClasses, 2)};
  EXPECT_EQ(ranges[0].documentName, QStringLiteral("01"));
  EXPECT_EQ(ranges[0].first, 1);
  EXPECT_EQ(ranges[0].last, 45);
  EXPECT_EQ(ranges[1].documentName, QStringLiteral("03"));
  EXPECT_EQ(ranges[1].first, 46);
  EXPECT_EQ(ranges[1].last, 93);
}

TEST_F(RosterTest, FirstTimePreparationNormalisesSortsSpacesAndConverts) {
  // Column D, the third value, is the sort key: written as 3, 1, 2, the rows must come back as 1,
  // 2, 3 with each student's cells kept together.
  std::vector<Student> students{
      {num(1), txt("AB110101199002151231"), num(3), QStringLiteral("王小明")},
      {num(1), txt("110101200001010029"), num(1), QStringLiteral("张三")},
      {num(1), txt("110101200812310092"), num(2), QStringLiteral("李")},
  };
  writeRoster(students, {tick});
  prepared();
  // The letters before the first identity number are dropped. Digits 7 to 14 give the birth date,
  // and the 17th gives the sex, odd for 男 and even for 女: 110101200001010029 has a 2 there, so 女,
  // born 2000-01-01. A two-character name gets one full-width space in the middle; a
  // three-character name stays as it is.
  const CellBlock expected{
      {num(1), txt("110101200001010029"), txt("c"), num(1), txt("张　三"), txt("女"), txt("二○○○"), txt("一"),
       txt("一")},
      {num(1), txt("110101200812310092"), txt("c"), num(2), txt("李　李"), txt("男"), txt("二○○八"), txt("十二"),
       txt("卅一")},
      {num(1), txt("110101199002151231"), txt("c"), num(3), txt("王小明"), txt("男"), txt("一九九○"), txt("二"),
       txt("十五")},
  };
  EXPECT_EQ(sheetValues(QStringLiteral("附件"), QStringLiteral("A2:I4")), expected);
}

TEST_F(RosterTest, NameSpacingLeavesOtherNamesAsTheyStandFormulasIncluded) {
  // The first name is a formula whose result has three characters, so the spacing has no reason to
  // touch it. The two-character name beside it proves that the step did run.
  std::vector<Student> students{{num(1), txt(idNumber(2007, 1, 1, 1)), num(1), QStringLiteral("=\"王\"&\"小明\"")},
                                {num(1), txt(idNumber(2007, 1, 2, 1)), num(2), QStringLiteral("张三")}};
  writeRoster(students, {tick});
  prepared();
  EXPECT_EQ(sheetValues(QStringLiteral("附件"), QStringLiteral("E2:E3")),
            CellBlock({{txt("王小明")}, {txt("张　三")}}));
  // values() gives only the formula's result, which a plain text cell would match too. The flat
  // XML export shows the formula itself, with its quotes and ampersand escaped as XML requires.
  const QString xml = flatXmlOf(rosterPath, QStringLiteral("OpenDocument Spreadsheet Flat XML"));
  EXPECT_TRUE(xml.contains(QStringLiteral("of:=&quot;王&quot;&amp;&quot;小明&quot;")))
      << "the three-character formula was replaced";
}

TEST_F(RosterTest, ASecondRunKeepsThePreparedRosterButForACorrectedIdAndRebuildsThePrintSheet) {
  writeRoster(classesOfSizes({3, 2}), {tick, empty});
  prepared();
  // Five students and the header fill rows 1 to 6. Column J lies beyond the nine printed columns,
  // so a change there would be noticed as well.
  const CellBlock afterFirst = sheetValues(QStringLiteral("附件"), QStringLiteral("A1:J6"));

  // The teacher ticks the other class and corrects an identity number: the prepared
  // columns stay as they were, but for that student's sex and birth date.
  {
    auto book = sharedEngine()->spreadsheet().open(rosterPath);
    // Class rows start at row 3 of this sheet, so A3 and A4 are the ticks of classes 1 and 2, now
    // swapped.
    book->sheet(QStringLiteral("统计表")).setValues(QStringLiteral("A3:A4"), {{empty}, {tick}});
    book->sheet(QStringLiteral("附件")).setValues(QStringLiteral("B2"), {{txt("110101199901010010")}});
    book->close(true);
  }
  const auto printed = prepared();
  CellBlock expected = afterFirst;
  expected[1][1] = txt("110101199901010010");
  // Indexes 5 to 8 are columns F to I: sex, year, month and day. The new number has 1 as its 17th
  // digit, hence 男, and 19990101 as its date.
  for (const auto& [column, value] : {std::pair{5, "男"}, {6, "一九九九"}, {7, "一"}, {8, "一"}}) {
    expected[1][static_cast<size_t>(column)] = txt(QString::fromUtf8(value));
  }
  EXPECT_EQ(sheetValues(QStringLiteral("附件"), QStringLiteral("A1:J6")), expected);
  // Class 2 keeps its ordinal 02, but the running total counts printed records only, so its two
  // students end at 2 and not at 5.
  EXPECT_EQ(printed.printedClasses, QStringList({"000", "022"}));
  CellBlock secondClass;
  for (int r = 4; r < 6; ++r) secondClass.emplace_back(expected[r].begin(), expected[r].begin() + 9);
  EXPECT_EQ(sheetValues(QStringLiteral("打印"), QStringLiteral("A2:I3")), secondClass);
  // The first run put three records in rows 2 to 4 and this one only two, so a leftover in A4
  // would mean the old print sheet had not been cleared.
  EXPECT_EQ(sheetValues(QStringLiteral("打印"), QStringLiteral("A4")), CellBlock({{empty}}));
}

TEST_F(RosterTest, ATickIsWhatTheTeacherSeesAndAnUnclearMarkIsNamed) {
  // Spaces around a mark, the full-width one included, and the variation selector U+FE0F must not
  // count. Classes 1, 4, 5 and 6 are ticked with two students each, so the totals run 2, 4, 6, 8.
  writeRoster(classesOfSizes({2, 2, 2, 2, 2, 2, 2}),
              {txt("√ "), txt("×"), empty, txt("✓"), txt("\u3000✔\uFE0F"), txt("☑"), txt("否")});
  EXPECT_EQ(prepared().printedClasses, QStringList({"000", "012", "044", "056", "068"}));

  writeRoster(classesOfSizes({2, 2, 2}), {tick, txt("v"), txt("√√")});
  // Both unclear marks are told in one refusal, so the teacher can correct them in one go. Class n
  // stands in row n + 2, hence rows 4 and 5.
  EXPECT_EQ(refusal(),
            QStringLiteral("“统计表”第4行(班级2)、第5行(班级3)的A列既不是“√”也不是空的,看不出是否要打印这些班级。"
                           "要打印的班级请填“√”,不打印的请清空该格,然后重试!"));
}

// Symbol fonts draw letters as ticks and crosses; a tick elsewhere is the character.
TEST(Marks, ASymbolFontsLetterIsTheMarkItDraws) {
  using generation::Mark;
  // The same letter changes meaning with its font: "ü" is a tick in Wingdings but unclear in 宋体.
  // U+F0FC is that letter, U+00FC, moved into the private use range where symbol fonts keep their
  // characters, so both forms must give the same mark.
  const struct {
    const char* text;
    const char* font;
    Mark mark;
  } cases[] = {{"√", "", Mark::Tick},
               {"ü", "Wingdings", Mark::Tick},
               {"\uF0FC", "Wingdings", Mark::Tick},
               {"û", "Wingdings", Mark::No},
               {"P", "Wingdings 2", Mark::Tick},
               {"R", "Wingdings 2", Mark::Tick},
               {"O", "Wingdings 2", Mark::No},
               {"Ö", "Symbol", Mark::Tick},
               {"ü", "宋体", Mark::Unclear},
               {"P", "Arial", Mark::Unclear},
               {" ", "", Mark::None},
               {"x", "", Mark::Unclear},
               {"否", "", Mark::No},
               {"🗸", "", Mark::Tick}};
  for (const auto& c : cases) {
    EXPECT_EQ(generation::markOf(txt(QString::fromUtf8(c.text)), QString::fromUtf8(c.font)), c.mark)
        << c.text << " in " << c.font;
  }
}

// 统计表 names each class beside its tick: the tick follows the class, whatever order or
// headings the teacher's table has, and a class it lacks or has too is named.
TEST_F(RosterTest, TicksFollowTheClassNamedBesideThem) {
  auto book = rosterBook(classesOfSizes({2, 3, 4}), {});
  // Class 3 comes before class 1, a heading row has no class number, and "２班" has a full-width
  // digit and a suffix. The output still follows the roster: class 1 ends at 2 and class 2 at 2 +
  // 3 = 5.
  book[0].rows = {{txt("打印"), txt("班级")}, {}, {empty, txt("高三年级")}, {empty, num(3)}, {tick, num(1)},
                  {tick, txt("２班")}};
  rosterPath = workspace.writeWorkbook(QStringLiteral("毕业证数据.xls"), book);
  EXPECT_EQ(prepared().printedClasses, QStringList({"000", "012", "025"}));

  // Class 4 is ticked but has no students, and class 3 has students but is not listed.
  // prepareRoster refuses with the first of these only.
  book[0].rows = {{txt("打印"), txt("班级")}, {}, {tick, num(1)}, {tick, num(4)}, {empty, num(2)}};
  rosterPath = workspace.writeWorkbook(QStringLiteral("毕业证数据.xls"), book);
  EXPECT_EQ(refusal(), QStringLiteral("“统计表”第4行(班级4)列出的班级在“附件”表中没有学生。"
                                      "请核对“统计表”B列的班级编号与“附件”表A列是否一致后重试!"));
  // The finding of the class left out comes second: an inspection names both.
  const auto inspection = generation::inspectRoster(inputs(), sharedEngine()->spreadsheet(), nullptr);
  ASSERT_EQ(inspection.findings.size(), 2u);
  EXPECT_EQ(inspection.findings[1].text,
            QStringLiteral("“附件”表中的班级3没有列在“统计表”的B列中,无法知道是否要打印它。"
                           "请在“统计表”中为它加一行(B列填班级编号,要打印就在A列填“√”)后重试!"));

  // A merged tick ticks every class it stands beside.
  book[0].rows = {{txt("打印"), txt("班级")}, {}, {tick, num(1)}, {empty, num(2)}, {empty, num(3)}};
  // The merge starts at row 3, column 1, and spans two rows and one column, A3:A4. Only A3 holds
  // the tick, yet classes 1 and 2 both print, while class 3 below the merge does not.
  book[0].merges = {{3, 1, 2, 1}};
  rosterPath = workspace.writeWorkbook(QStringLiteral("毕业证数据.xls"), book);
  EXPECT_EQ(prepared().printedClasses, QStringList({"000", "012", "025"}));
}

TEST_F(RosterTest, NoClassTickedIsRefusedAndTheRosterStaysAsItWas) {
  // "×" is a clear no and an empty cell no mark, so neither is unclear and the run gets as far as
  // finding nothing to print.
  writeRoster(classesOfSizes({2, 2}), {txt("×"), empty});
  const QByteArray before = readFile(rosterPath);
  EXPECT_EQ(refusal(), QStringLiteral("“统计表”中没有勾选任何班级,不会生成证书,名单也没有改动。"
                                      "请在要打印的班级那一行的A列填上“√”(从第3行起,一个班级一行)后重试!"));
  EXPECT_EQ(readFile(rosterPath), before);
}

TEST_F(RosterTest, AClassNumberZeroInTheLastRowIsAClassOfItsOwn) {
  std::vector<Student> students{{num(1), txt(idNumber(2007, 1, 1, 1)), num(1), QStringLiteral("张三")},
                                {num(1), txt(idNumber(2007, 1, 2, 1)), num(2), QStringLiteral("李四")},
                                {num(0), txt(idNumber(2007, 1, 3, 1)), num(3), QStringLiteral("王五")}};
  auto book = rosterBook(students, {tick, tick});
  // The table must list the class as the roster has it, or the run would be refused for a class
  // that is not listed. Row index 3 is sheet row 4, the second class.
  book[0].rows[3][1] = num(0);
  rosterPath = workspace.writeWorkbook(QStringLiteral("毕业证数据.xls"), book);
  // The ordinal is the class's place in the roster, not its number: class 0 comes second, so its
  // entry is 02 with the total 3. Its zero must not be taken for an empty cell.
  EXPECT_EQ(prepared().printedClasses, QStringList({"000", "012", "023"})) << "王五 of class 0 must print";
}

// One column of class numbers and its outcome: a refused case leaves after empty, and a passing
// one leaves refusal empty.
struct ClassCheckCase {
  std::vector<CellValue> classes;  // column A after the sort, rows 2 on
  QString refusal;                 // empty: passes; it names the rows of the file
  std::vector<CellValue> after;    // column A as saved, when it passes
};

TEST_F(RosterTest, ClassNumberCheckRepairsStraysAndRefusesThreeDifferentNeighbours) {
  // A student whose two neighbours agree with each other but not with him takes their class; three
  // different neighbours are refused. The first and last rows have one neighbour and stay. Repairs
  // feed the next comparison: 1, 2, 1, 3 becomes 1, 1, 1, 3, though 2, 1, 3 would have been
  // refused. Number 1 and text "1" count as different here.
  const std::vector<ClassCheckCase> cases{
      {{num(1), num(1), num(2), num(1), num(1)}, {}, {num(1), num(1), num(1), num(1), num(1)}},
      {{num(1), num(1), num(2), num(3), num(3)},
       QStringLiteral("第3行学生(3)、第4行学生(2)、第5行学生(1)班级编号互不相同请先检查!"),
       {}},
      {{num(1), num(2), num(3)},
       QStringLiteral("第2行学生(3)、第3行学生(2)、第4行学生(1)班级编号互不相同请先检查!"),
       {}},
      {{num(2), num(1), num(1)}, {}, {num(2), num(1), num(1)}},
      {{num(1), num(2), num(1), num(3)}, {}, {num(1), num(1), num(1), num(3)}},
      {{num(1), txt("1"), num(2)},
       QStringLiteral("第2行学生(2)、第3行学生(1)、第4行学生(1)班级编号互不相同请先检查!"),
       {}},
      {{num(1), txt("1"), num(1)}, {}, {num(1), num(1), num(1)}},
      {{num(1), num(2)}, {}, {num(1), num(2)}},
      // A stray of a class that other students are in is a student sorted among another
      // class (a mistyped sort key): repaired, he would print with that class.
      {{num(1), num(2), num(1), num(1), num(2), num(3)},
       QStringLiteral("第6行学生的班级是2,但排序号(D列“1”)把他排进了1班的学生中间,可能输错了排序号。"
                      "程序不会改动他的班级。请核对他的排序号和班级后重试!"),
       {}},
  };
  for (const auto& c : cases) {
    std::vector<Student> students;
    for (size_t i = 0; i < c.classes.size(); ++i) {
      // The position i is the sort key in column D, which is why the misplaced student at index 1
      // is reported with “1”. The day also follows i, so the identity numbers differ.
      students.push_back({c.classes[i], txt(idNumber(2007, 3, 1 + static_cast<int>(i), 1)), num(static_cast<double>(i)),
                          QStringLiteral("学生")});
    }
    // Written in reverse, so the sort must restore the order above: sorted row r is row
    // lastRow + 2 - r of the file.
    std::reverse(students.begin(), students.end());
    // 统计表 lists the classes the roster holds once its strays are repaired, all ticked.
    auto book = rosterBook(students, {});
    // Keeps the two rows above the class list and drops the class rows, which are built again
    // below.
    book[0].rows.resize(2);
    QStringList listed;
    // A passing case lists the repaired classes, since a listed class without students would
    // itself be refused: 1, 1, 2, 1, 1 lists only 1. A refused case lists the classes as written,
    // so that its own fault is the one reported.
    for (const auto& value : c.refusal.isEmpty() ? c.after : c.classes) {
      if (listed.contains(value.toText())) continue;
      listed << value.toText();
      book[0].rows.push_back({tick, value});
    }
    rosterPath = workspace.writeWorkbook(QStringLiteral("毕业证数据.xls"), book);
    const QByteArray before = readFile(rosterPath);
    auto result = prepare();
    const int lastRow = 1 + static_cast<int>(c.classes.size());
    if (!c.refusal.isEmpty()) {
      ASSERT_TRUE(std::holds_alternative<generation::Refusal>(result)) << c.refusal.toStdString();
      EXPECT_EQ(std::get<generation::Refusal>(result).text, c.refusal);
      EXPECT_EQ(readFile(rosterPath), before) << "a refused roster must stay as it was";
      continue;
    }
    // The streamed text is evaluated only when the assertion fails, which is the case where the
    // result does hold a Refusal.
    ASSERT_TRUE(std::holds_alternative<generation::PrintedSelection>(result))
        << std::get<generation::Refusal>(result).text.toStdString();
    CellBlock column;
    for (const auto& value : c.after) column.push_back({value});
    EXPECT_EQ(sheetValues(QStringLiteral("附件"), QStringLiteral("A2:A%1").arg(lastRow)), column);
  }
}

TEST_F(RosterTest, UnconvertibleIdNumbersRefuseTheRosterNamingTheRowsOfTheFile) {
  // After the header, element i is file row i + 2. The message must give these rows, not the
  // places the students would have after sorting.
  auto students = classesOfSizes({6}, false);
  std::reverse(students.begin(), students.end());  // the sort would move them
  students[1].id = txt("110101900215123");         // row 3: 15 digits
  students[2].id = empty;                          // row 4
  students[3].id = txt("1101011990021");           // row 5: too short
  students[5].id = txt("110101199013011234");      // row 7: month 13, refused once the form is right
  students[4].id = txt("110101199002001234");      // row 6: day 0, likewise
  writeRoster(students, {tick});
  const QByteArray before = readFile(rosterPath);
  const QString message = refusal();
  EXPECT_EQ(message,
            QStringLiteral("第3行(%1)、第4行(%2)、第5行(%3)共3行身份证号码有误,无法转换出生日期和性别,请先检查!")
                .arg(students[1].name, students[2].name, students[3].name));
  EXPECT_EQ(readFile(rosterPath), before);
}

TEST_F(RosterTest, MoreThan99ClassesAreRefusedBeforeAnythingIsSaved) {
  // The limit counts the classes in the roster, not the ticked ones, as only the first is ticked
  // here. An ordinal of two digits has no room for a hundredth class.
  writeRoster(classesOfSizes(std::vector<int>(100, 2)), {tick});
  const QByteArray before = readFile(rosterPath);
  EXPECT_EQ(refusal(), QStringLiteral("名单中共有100个班级,超过99个,无法为每个班级生成文件,请先检查!"));
  EXPECT_EQ(readFile(rosterPath), before);
}

TEST_F(RosterTest, ARosterWithoutStudentsIsRefusedItsHeaderLeftAlone) {
  writeRoster({}, {tick});
  const QByteArray before = readFile(rosterPath);
  EXPECT_TRUE(refusal().contains(QStringLiteral("没有学生"))) << refusal().toStdString();
  EXPECT_EQ(readFile(rosterPath), before);
  // 姓名 is itself two characters long, so a name step that ran over row 1 of an empty roster would
  // put a space into the header.
  EXPECT_EQ(sheetValues(QStringLiteral("附件"), QStringLiteral("E1")), CellBlock({{txt("姓名")}}));
}

// A check tells what the run would: past an empty row, which would split the class,
// nothing further is read into it (every row below would seem wrong), and each fault is
// told once.
TEST_F(RosterTest, ACheckOfARosterWithAnEmptyRowNamesThatAlone) {
  auto book = rosterBook(classesOfSizes({4, 3}, false), {tick, tick});
  // Index 3 is sheet row 4, after the header and two students, so the gap falls inside the four
  // students of class 1.
  book[2].rows.insert(book[2].rows.begin() + 3, office::CellRow{});
  rosterPath = workspace.writeWorkbook(QStringLiteral("毕业证数据.xls"), book);
  const auto inspection = generation::inspectRoster(inputs(), sharedEngine()->spreadsheet(), nullptr);
  // Fatal on purpose: the next line indexes the first finding, which must exist.
  ASSERT_EQ(inspection.findings.size(), 1u);
  EXPECT_EQ(inspection.findings[0].text, refusal());
}

TEST_F(RosterTest, AMissingSheetIsRefusedAndLeavesTheFile) {
  rosterPath = workspace.writeWorkbook(QStringLiteral("毕业证数据.xls"),
                                       {{QStringLiteral("附件"), {{txt("班级")}}}, {QStringLiteral("打印"), {}}});
  const QByteArray before = readFile(rosterPath);
  EXPECT_EQ(refusal(),
            QStringLiteral("名单文件 %1 中没有名为“统计表”的工作表(名单要有“统计表”“打印”和“附件”三张工作表),"
                           "文件可能已损坏,或不是毕业证名单。名单没有改动:请检查这个文件,或从备份中取回名单后重试!")
                .arg(rosterPath));
  EXPECT_EQ(readFile(rosterPath), before);
}

// Whichever engine operation fails, the file on disk is the old one or the fully
// prepared one, never something in between.
TEST_F(RosterTest, AFailingEngineOperationNeverLeavesAHalfPreparedRoster) {
  writeRoster(classesOfSizes({3, 4}), {tick, tick});
  const QByteArray original = readFile(rosterPath);
  // The untouched copy has to be made before prepared() rewrites the roster; each round below
  // starts from it.
  const QString pristine = workspace.path(QStringLiteral("pristine.xls"));
  QFile::copy(rosterPath, pristine);
  prepared();
  const CellBlock preparedRoster = sheetValues(QStringLiteral("附件"), QStringLiteral("A1:I8"));

  // The budget is the operation at which the wrapper fails, one later in each round. The loop has
  // no bound of its own: it ends with the first run that finishes before its budget is used up.
  for (int budget = 0;; ++budget) {
    // QFile::copy does not overwrite an existing file, so without the removal a round would start
    // from whatever the previous one left.
    QFile::remove(rosterPath);
    QFile::copy(pristine, rosterPath);
    FailingSpreadsheet failing(sharedEngine()->spreadsheet(), budget);
    try {
      // The result is ignored, because the file on disk is what counts. An exception of another
      // type is not caught and fails the test.
      prepare(failing);
    } catch (const office::OfficeError& error) {
      EXPECT_EQ(error.number(), office::OfficeError::SpreadsheetFailed);
    }
    // Has to come before the comparison: a run that got through has rightly replaced the original
    // bytes, and its file is checked after the loop.
    if (!failing.failed()) break;  // the run got through: every operation was tried
    EXPECT_EQ(readFile(rosterPath), original) << "after a failure at operation " << budget;
  }
  EXPECT_EQ(sheetValues(QStringLiteral("附件"), QStringLiteral("A1:I8")), preparedRoster);
}

}  // namespace
