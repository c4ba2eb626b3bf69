// The spreadsheet face on real .xls workbooks in a real LibreOffice.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <set>

#include "generation/GenerationRun.h"
#include "generation/RosterCheck.h"
#include "generation/RosterIntegrity.h"
#include "office/OfficeError.h"
#include "tests/glue/Glue.h"
#include "tests/support/CellFormats.h"
#include "tests/support/Rosters.h"
#include "tests/support/TestEngine.h"
#include "tests/support/Workspace.h"

using namespace testsupport;
using office::CellBlock;
using office::CellValue;

namespace {

// The tests below rely on these cells by address. C1 holds 7, so the formula in C2 gives 42, and
// B1 of the second sheet gives "keep!". The rows are of unequal length on purpose: row 3 fills
// just column C and row 4 just column A, so the last filled row differs from column to column.
std::vector<SheetSource> sampleBook() {
  return {{QStringLiteral("数据"),
           {{txt("班级"), txt("身份证"), num(7)},
            {num(1), txt("110101199002151231"), txt("=[.C1]*6")},
            {empty, empty, num(2.5)},
            {num(3)}},
           {{3, 1}}},
          {QStringLiteral("其他"), {{txt("keep"), txt("=[.A1]&\"!\"")}}}};
}

// These eight bytes are the signature of the compound file container that a BIFF8 .xls is stored
// in. An .ods or .xlsx, being a zip archive, would fail here. The check covers the container, not
// the workbook inside it.
bool isCompoundDocument(const QByteArray& bytes) { return bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }

// GoogleTest builds a new fixture object for each test, so every test has its own workspace and
// sample workbook and may change or save it freely. The spreadsheet face comes from
// sharedEngine(), which is why the tests close each book they open.
class SpreadsheetTest : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_ENGINE();
    // LibreOffice addresses documents by URL, where a bare "#" would start a fragment. The space,
    // the "#" and the Chinese characters in this name make every test that opens the file also
    // test the conversion of its path.
    path = workspace.writeWorkbook(QStringLiteral("名单 #1.xls"), sampleBook());
  }
  office::Spreadsheet& spreadsheet() { return sharedEngine()->spreadsheet(); }

  Workspace workspace;
  QString path;
};

TEST_F(SpreadsheetTest, SheetsAreFoundByNameAndAMissingOneIsError9) {
  auto book = spreadsheet().open(path);
  EXPECT_EQ(book->sheet(QStringLiteral("其他")).value(QStringLiteral("A1")), txt("keep"));
  try {
    book->sheet(QStringLiteral("打印"));
    // FAIL() records the failure and returns from the test; it does not throw, so the catch below
    // cannot swallow it.
    FAIL() << "a missing sheet was found";
  } catch (const office::OfficeError& error) {
    EXPECT_EQ(error.number(), office::OfficeError::NoSuchSheet);
    EXPECT_TRUE(error.description().contains(QStringLiteral("打印")));
  }
  book->close(false);
}

TEST_F(SpreadsheetTest, ReadsEachKindOfValueAndTheLastFilledRow) {
  auto book = spreadsheet().open(path);
  auto& sheet = book->sheet(QStringLiteral("数据"));
  // C2 is expected as its result, 7 * 6 = 42, not as formula text. The block always has the full
  // size asked for: row 4 was written with one cell and comes back padded with empties.
  const CellBlock expected{{txt("班级"), txt("身份证"), num(7)},
                           {num(1), txt("110101199002151231"), num(42)},
                           {empty, empty, num(2.5)},
                           {num(3), empty, empty}};
  EXPECT_EQ(sheet.values(QStringLiteral("A1:C4")), expected);
  // Rows count from 1, and a gap does not end the search: A3 is empty, yet column 1 reaches row 4.
  EXPECT_EQ(sheet.lastFilledRow(1), 4);
  EXPECT_EQ(sheet.lastFilledRow(2), 2);
  // An empty column gives 1, not 0, so the result alone cannot tell it from a column that has just
  // a header.
  EXPECT_EQ(sheet.lastFilledRow(4), 1) << "an empty column";
  // 65536 is the row limit of the .xls format; the engine's own grid may be larger.
  EXPECT_GE(sheet.rowCount(), 65536);
  book->close(false);
}

TEST_F(SpreadsheetTest, WritesBlocksOfValuesThatReadBackTheSame) {
  auto book = spreadsheet().open(path);
  auto& sheet = book->sheet(QStringLiteral("数据"));
  // "000123" must stay text, as a conversion to a number would drop its zeros. The name holds a
  // full-width space, which must survive too.
  const CellBlock written{{txt("张　三"), num(101), empty}, {txt("000123"), txt(""), num(-0.5)}};
  sheet.setValues(QStringLiteral("D10:F11"), written);
  const CellBlock expected{{txt("张　三"), num(101), empty}, {txt("000123"), empty, num(-0.5)}};
  EXPECT_EQ(sheet.values(QStringLiteral("D10:F11")), expected) << "an empty text empties the cell";
  // The range has two cells and the block one. A block of another size is refused, not padded or
  // cut.
  EXPECT_THROW(sheet.setValues(QStringLiteral("D10:E10"), {{num(1)}}), office::OfficeError) << "size mismatch";
  book->close(false);
}

TEST_F(SpreadsheetTest, ClearContentsKeepsFormats) {
  auto book = spreadsheet().open(path);
  book->sheet(QStringLiteral("数据")).clearContents();
  EXPECT_EQ(book->sheet(QStringLiteral("数据")).lastFilledRow(1), 1);
  EXPECT_EQ(book->sheet(QStringLiteral("数据")).value(QStringLiteral("A1")), empty);
  // The book is saved here because the checks below read the stored file, not the open document.
  book->close(true);
  const QString xml = flatXmlOf(path, QStringLiteral("OpenDocument Spreadsheet Flat XML"));
  EXPECT_TRUE(xml.contains(QStringLiteral("#ffff00"), Qt::CaseInsensitive)) << "the shaded cell lost its colour";
  // The identity number stands on the cleared sheet alone, so finding it anywhere in the file
  // means that contents were left behind.
  EXPECT_FALSE(xml.contains(QStringLiteral("110101199002151231")));
  EXPECT_TRUE(xml.contains(QStringLiteral("keep"))) << "another sheet was cleared";
}

TEST_F(SpreadsheetTest, SortsRowsInPinyinOrderKeepingTheHeaderAndOtherColumns) {
  const QString rosterPath = workspace.writeWorkbook(
      QStringLiteral("sort.xls"), {{QStringLiteral("附件"),
                                    {{txt("班级"), txt("号"), txt("C"), txt("键"), txt("姓名"), txt("F")},
                                     {num(2), txt("b"), txt("c1"), txt("张"), txt("张三"), txt("f1")},
                                     {num(1), txt("a"), txt("c2"), txt("安"), txt("安娜"), txt("f2")},
                                     {num(3), txt("c"), txt("c3"), txt("Bo"), txt("波"), txt("f3")},
                                     {num(4), txt("d"), txt("c4"), txt("李"), txt("李四"), txt("f4")}}}});
  auto book = spreadsheet().open(rosterPath);
  auto& sheet = book->sheet(QStringLiteral("附件"));
  // The key column counts from 0 within the range, so 3 is column D. Column C would leave the rows
  // in the order c1 to c4. Plain code point order would also fail the test: it puts 张 (U+5F20)
  // before 李 (U+674E), while pinyin puts li before zhang. F lies outside A1:E5, so f1 to f4 stay
  // where they are.
  sheet.sortRowsByColumn(QStringLiteral("A1:E5"), 3);
  // Latin keys come before Chinese ones, Chinese in pinyin order; F does not move.
  const CellBlock expected{{txt("班级"), txt("号"), txt("C"), txt("键"), txt("姓名"), txt("F")},
                           {num(3), txt("c"), txt("c3"), txt("Bo"), txt("波"), txt("f1")},
                           {num(1), txt("a"), txt("c2"), txt("安"), txt("安娜"), txt("f2")},
                           {num(4), txt("d"), txt("c4"), txt("李"), txt("李四"), txt("f3")},
                           {num(2), txt("b"), txt("c1"), txt("张"), txt("张三"), txt("f4")}};
  EXPECT_EQ(sheet.values(QStringLiteral("A1:F5")), expected);
  book->close(false);
}

TEST_F(SpreadsheetTest, CloseWithoutSavingLeavesTheFileByteForByte) {
  const QByteArray before = readFile(path);
  auto book = spreadsheet().open(path);
  // The edit gives the close something to discard; without it, an unchanged file would prove
  // little.
  book->sheet(QStringLiteral("数据")).setValues(QStringLiteral("A1"), {{txt("changed")}});
  book->close(false);
  EXPECT_EQ(readFile(path), before);
}

TEST_F(SpreadsheetTest, CloseWithSavingKeepsABiff8WorkbookWithItsSheetsAndFormulas) {
  auto book = spreadsheet().open(path);
  book->sheet(QStringLiteral("数据")).setValues(QStringLiteral("C1"), {{num(10)}});
  book->close(true);
  EXPECT_TRUE(isCompoundDocument(readFile(path)));
  const QString xml = flatXmlOf(path, QStringLiteral("OpenDocument Spreadsheet Flat XML"));
  // The formula itself must be in the file, as a saved value alone would no longer follow C1.
  // After the reopening, C2 shows 10 * 6 = 60.
  EXPECT_TRUE(xml.contains(QStringLiteral("of:=[.C1]*6")));
  EXPECT_TRUE(xml.contains(QStringLiteral("table:name=\"其他\"")));
  auto reopened = spreadsheet().open(path);
  EXPECT_EQ(reopened->sheet(QStringLiteral("数据")).value(QStringLiteral("C2")), num(60));
  EXPECT_EQ(reopened->sheet(QStringLiteral("其他")).value(QStringLiteral("B1")), txt("keep!"));
  reopened->close(false);
}

// The fonts that the cells of a workbook stand in (their Western font, as read).
std::set<QString> cellFonts(const QString& path) {
  std::set<QString> fonts;
  const QString xml = flatXmlOf(path, QStringLiteral("OpenDocument Spreadsheet Flat XML"));
  // The equals sign right after the name keeps out style:font-name-asian and
  // style:font-name-complex. The result is a set, so it shows a font that appears or vanishes, but
  // not which cells use it or how many.
  const QRegularExpression font(QStringLiteral("style:font-name=\"([^\"]*)\""));
  for (auto match = font.globalMatch(xml); match.hasNext();) fonts.insert(match.next().captured(1));
  return fonts;
}

// Workbooks made by Excel keep their values, formulas, sheets and the fonts of their
// Chinese cells through a save in place.
TEST_F(SpreadsheetTest, SavingAnExcelWorkbookKeepsItsChineseFonts) {
  for (const char* name : {"excel-chinese-sheets-fonts.xls", "excel-chinese-formulas-formats.xls"}) {
    SCOPED_TRACE(name);
    const QString copy = workspace.copyRealFile(name);
    // Both readings have to come before the save, which overwrites this same copy.
    const auto before = cellFonts(copy);
    const QString valuesBefore = flatXmlOf(copy, QStringLiteral("Text - txt - csv (StarCalc)"));
    auto book = spreadsheet().open(copy);
    book->close(true);
    EXPECT_TRUE(isCompoundDocument(readFile(copy)));
    EXPECT_EQ(cellFonts(copy), before) << "Chinese cells came back in another font";
    EXPECT_EQ(flatXmlOf(copy, QStringLiteral("Text - txt - csv (StarCalc)")), valuesBefore);
  }
}

// Excel's workbooks with the three roster sheets added, through a whole roster half: every
// cell of every other sheet keeps its look, every row its height, every column its width.
TEST_F(SpreadsheetTest, ARunChangesNothingOfAnExcelWorkbookButTheRosterSheets) {
  for (const char* name : {"excel-chinese-sheets-fonts.xls", "excel-chinese-formulas-formats.xls",
                           "excel-traditional-chinese-40-sheets.xls"}) {
    SCOPED_TRACE(name);
    // The roster has a fixed file name and the run takes its inputs from the folder, so each
    // workbook needs a folder of its own.
    Workspace folder;
    const QString roster = folder.path(QStringLiteral("毕业证数据.xls"));
    QFile::copy(workspace.copyRealFile(name), roster);
    // The look is taken before the roster sheets are added, so the save made by that step is held
    // to the same standard as the run's.
    const WorkbookLook before = workbookLook(roster);
    addRosterSheets(roster);
    auto result = generation::prepareRoster(runInputs(folder.root()), spreadsheet());
    // The refusal's text is evaluated just when the assertion fails. On success, std::get for the
    // other alternative would throw.
    ASSERT_TRUE(std::holds_alternative<generation::PrintedSelection>(result))
        << std::get<generation::Refusal>(result).text.toStdString();
    // The high limit matters because the filter comes afterwards: with the default of 20,
    // differences made by the export could fill the list and hide a real one behind them.
    QStringList changed = differences(before, workbookLook(roster), 100000);
    changed.removeIf(madeByTheEnginesExport);
    EXPECT_TRUE(changed.isEmpty()) << changed.mid(0, 20).join('\n').toStdString();
  }
}

// The file's own reading, which damaged rosters show themselves by, agrees with the
// engine's on every sheet of the workbooks Excel made and of a roster the engine wrote.
TEST_F(SpreadsheetTest, TheFilesOwnReadingAgreesWithTheEnginesOnEverySheet) {
  const QString written =
      workspace.writeWorkbook(QStringLiteral("毕业证数据.xls"), rosterBook(classesOfSizes({45, 50, 48}), {txt("√")}));
  for (const QString& path : {workspace.copyRealFile("excel-chinese-sheets-fonts.xls"),
                              workspace.copyRealFile("excel-chinese-formulas-formats.xls"),
                              workspace.copyRealFile("excel-traditional-chinese-40-sheets.xls"), written}) {
    SCOPED_TRACE(path.toStdString());
    auto book = spreadsheet().open(path);
    // Nothing is edited while the book is open, so the file on disk and the engine's document
    // should hold the same cells.
    for (const QString& name : book->sheetNames()) {
      const auto difference =
          generation::differenceOfReadings(path, name, generation::studentColumns(book->sheet(name), 1));
      // An empty result means agreement. The message dereferences it, which is sound because
      // GoogleTest evaluates the message on failure only.
      EXPECT_FALSE(difference) << name.toStdString() << ": " << difference->what.toStdString() << " "
                               << difference->details.toStdString();
    }
    book->close(false);
  }
}

TEST_F(SpreadsheetTest, ARosterWithProtectedSheetsIsPreparedAndStaysProtected) {
  for (const QString& protectedSheet : {QStringLiteral("统计表"), QStringLiteral("备注")}) {
    SCOPED_TRACE(protectedSheet.toStdString());
    Workspace folder;
    auto book = rosterBook(classesOfSizes({3}), {txt("√")});
    // Just the sheet named in this pass is protected; the comparison sets the flag to false on all
    // others.
    for (auto& sheet : book) sheet.isProtected = sheet.name == protectedSheet;
    folder.writeWorkbook(QStringLiteral("毕业证数据.xls"), book);
    auto result = generation::prepareRoster(runInputs(folder.root()), spreadsheet());
    ASSERT_TRUE(std::holds_alternative<generation::PrintedSelection>(result))
        << std::get<generation::Refusal>(result).text.toStdString();
    const QString xml =
        flatXmlOf(folder.path(QStringLiteral("毕业证数据.xls")), QStringLiteral("OpenDocument Spreadsheet Flat XML"));
    // [^>]* keeps the match inside one tag, so the protection of another sheet cannot satisfy it.
    // The pattern also expects the name to be written before the protected attribute.
    EXPECT_TRUE(xml.contains(
        QRegularExpression(QStringLiteral("table:name=\"%1\"[^>]*table:protected=\"true\"").arg(protectedSheet))))
        << "the sheet is no longer protected";
  }
}

TEST_F(SpreadsheetTest, OpeningAFileThatIsNoWorkbookFails) {
  const QString bogus = workspace.writeFile(QStringLiteral("毕业证数据.xls"), QByteArray("not a workbook"));
  // Declared outside the try because the book is still needed below if the open succeeds.
  std::unique_ptr<office::Workbook> book;
  try {
    // Either outcome is accepted: an OfficeError here ends the test as passed, while a book that
    // opens must then fail on the sheet it lacks. An exception of another type fails the test.
    book = spreadsheet().open(bogus);
  } catch (const office::OfficeError&) {
    return;
  }
  // LibreOffice may read a text file as a one-cell sheet; then its sheets are missing.
  EXPECT_THROW(book->sheet(QStringLiteral("附件")), office::OfficeError);
  book->close(false);
}

}  // namespace
