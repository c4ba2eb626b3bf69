/*
 * Turns the ticked classes of the student sheet into the rows to be merged, and keeps the
 * bookkeeping that later leads from a merged record back to its class, document and student row.
 * classStarts cuts the sheet into classes, and preparePrintSheet copies the ticked ones and
 * records the running counts in printedClasses. recordRange decodes those counts, and
 * classDocuments and printedStudents both rely on it. The starts and the ticks must belong to the
 * same state of the roster, for they are matched by position alone.
 */
#include "generation/PrintSheet.h"

#include <algorithm>

#include "generation/CellValues.h"

namespace generation {

namespace {

// An ordinal takes exactly two characters in printedClasses, which recordRange and countOf cut at
// that place; class 100 would spill into the count.
constexpr int kMaxClasses = 99;

QString headerRow() { return roster::block(1, roster::kMergeColumns, roster::kHeaderRow, roster::kHeaderRow); }

// Rows firstRow to lastRow of the merge columns A to I.
QString records(int firstRow, int lastRow) { return roster::block(1, roster::kMergeColumns, firstRow, lastRow); }

// The running count after the two-digit ordinal: "0393" gives 93, and the opening "000" gives 0.
int countOf(const QString& printedClass) { return printedClass.mid(2).toInt(); }

}  // namespace

// The order matters: the first nine names stand at their column number less one, which
// preparePrintSheet and printedStudents use to find them.
QStringList fieldNamesOf(const office::Worksheet& students) {
  QStringList names;
  const office::CellBlock headers = students.values(headerRow());
  // "姓名 " is the field 姓名: white space around a header is no part of its name.
  for (const auto& header : headers.at(0)) names << header.toText().trimmed();
  names << QStringLiteral("日期") << QStringLiteral("日期1") << QStringLiteral("日期2") << QStringLiteral("编号");
  return names;
}

// Class numbers 1, 1, 2 in rows 2 to 4 give 2, 4, 5: class k runs from starts[k - 1] to the row
// before starts[k]. Without students the lone 2 means no classes. A number that returns after
// another class starts a new class, so the roster should be sorted by class beforehand.
std::vector<int> classStarts(const office::Worksheet& students, int lastRow) {
  std::vector<int> starts{roster::kFirstStudentRow};
  if (lastRow < roster::kFirstStudentRow) return starts;
  const office::CellBlock classes =
      students.values(roster::range(roster::kClassColumn, roster::kFirstStudentRow, lastRow));
  for (int r = roster::kFirstStudentRow + 1; r <= lastRow; ++r) {
    const auto& above = classes[r - 1 - roster::kFirstStudentRow].at(0);
    if (!sameValue(classes[r - roster::kFirstStudentRow].at(0), above)) starts.push_back(r);
  }
  // The last class ends with the last row, whatever its number: compared with the empty
  // cell below, the class number 0 would close no class, and its students never print.
  starts.push_back(lastRow + 1);
  return starts;
}

Check checkClassCount(const std::vector<int>& starts) {
  const int classes = static_cast<int>(starts.size()) - 1;
  if (classes <= kMaxClasses) return std::nullopt;
  return kinded(
      Refusal{
          QStringLiteral("名单中共有%1个班级,超过%2个,无法为每个班级生成文件,请先检查!").arg(classes).arg(kMaxClasses)},
      QStringLiteral("tooManyClasses"));
}

PrintedSelection preparePrintSheet(RosterSheets& sheets, int lastRow, const std::vector<int>& starts,
                                   const Ticks& ticks, QStringList fieldNames) {
  PrintedSelection result;
  result.fieldNames = std::move(fieldNames);
  // Cleared first, or a shorter selection would leave records of an earlier run below its own.
  sheets.print.clearContents();
  office::CellRow header;
  for (int c = 0; c < roster::kMergeColumns; ++c) header.push_back(office::CellValue::ofText(result.fieldNames[c]));
  sheets.print.setValues(headerRow(), {header});
  result.rows.push_back(header);

  const int classCount = static_cast<int>(starts.size()) - 1;
  if (classCount == 0) return result;
  office::CellBlock students;  // read once, when the first ticked class needs it
  for (int k = 1; k <= classCount; ++k) {
    // A class beyond the end of the ticks counts as not ticked.
    if (static_cast<size_t>(k) > ticks.size() || !ticks[k - 1]) continue;
    if (students.empty()) {
      students = sheets.students.values(records(roster::kFirstStudentRow, lastRow));
    }
    const int first = starts[k - 1];
    const int size = starts[k] - first;
    const int printedBefore = result.printedRecordCount;
    ++result.printedClassCount;
    result.printedRecordCount += size;
    // The ordinal is the class's place in the roster, not among the ticked: classes 1 and 3
    // ticked, with 45 and 48 students, give 0145 and 0393, and no 02.
    result.printedClasses << QStringLiteral("%1%2").arg(k, 2, 10, QLatin1Char('0')).arg(result.printedRecordCount);
    // The block starts at the first student row, so sheet row 2 is its index 0.
    const auto from = students.begin() + (first - roster::kFirstStudentRow);
    result.printedClassNumbers << from->at(roster::kClassColumn - 1).toText();
    for (int row = first; row < first + size; ++row) result.studentRows.push_back(row);
    // Record r of "打印" stands on row r + 1, below the header.
    sheets.print.setValues(records(printedBefore + 2, result.printedRecordCount + 1),
                           office::CellBlock(from, from + size));
    result.rows.insert(result.rows.end(), from, from + size);
  }
  return result;
}

// With 000, 0145, 0393, j = 2 gives document "03" with records 46 to 93. The opening "000" lets j
// = 1 start at record 1 without a special case; j = 0 is out of range.
RecordRange recordRange(const QStringList& printedClasses, int j) {
  return {printedClasses.at(j).left(2), countOf(printedClasses.at(j - 1)) + 1, countOf(printedClasses.at(j))};
}

std::vector<ClassDocument> classDocuments(const PrintedSelection& printed) {
  std::vector<ClassDocument> documents;
  for (int j = 1; j <= printed.printedClassCount; ++j) {
    const RecordRange range = recordRange(printed.printedClasses, j);
    documents.push_back({range.documentName, range.last - range.first + 1, printed.printedClassNumbers.value(j - 1)});
  }
  return documents;
}

// Name and number are read through the document's merge fields rather than from printed.rows, so
// the document must still have its data source attached. Record 46 in the example 000, 0145, 0393
// is certificate 1 of document "03".
std::vector<PrintedStudent> printedStudents(const PrintedSelection& printed, const office::MainDocument& document) {
  const QString nameField = printed.fieldNames.value(roster::kNameColumn - 1);
  const QString numberField = printed.fieldNames.value(roster::kStudentNumberColumn - 1);
  std::vector<PrintedStudent> students;
  for (int j = 1; j <= printed.printedClassCount; ++j) {
    const RecordRange range = recordRange(printed.printedClasses, j);
    for (int record = range.first; record <= range.last; ++record) {
      students.push_back({printed.studentRows.at(static_cast<size_t>(record - 1)),
                          document.fieldValue(record, nameField).simplified(),
                          document.fieldValue(record, numberField).trimmed(), printed.printedClassNumbers.value(j - 1),
                          range.documentName, record - range.first + 1});
    }
  }
  return students;
}

}  // namespace generation
