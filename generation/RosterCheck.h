#pragma once

#include <QString>
#include <vector>

#include "generation/Refusal.h"
#include "office/Spreadsheet.h"
#include "text/ChineseNumerals.h"

namespace generation {

// Rows firstRow to lastRow of "附件", both included.
struct RowSpan {
  int first;
  int last;
};

// Columns A to E of "附件", from row 1 to the last row that holds anything there (lastRow
// at least): read once for the checks of the layout and the file's second reading.
office::CellBlock studentColumns(const office::Worksheet& students, int lastRow);

// What every run checks of "附件" before it changes anything, prepared or not: no merged
// cells in columns A to E (nor in the header row), no error values there, no empty row
// among the students, and no filled row below the last class number, which no class
// would take. Rows are named as they stand in the file.
// columns: studentColumns(students, lastRow).
Findings checkRosterLayout(const office::Worksheet& students, int lastRow, const office::CellBlock& columns);

// The first steps of preparing a new roster, on sheet "附件", rows 2 to lastRow: the
// identity numbers cleaned, cut to their last 18 characters and checked, the sort keys
// checked, the rows sorted by column D (the table from A to its last column before an
// empty one), the class numbers checked and single strays repaired, and each class
// found in one run of rows. Returns the refusal, or nothing when the roster passes.
// Every message names rows as they stand in the file, which the sort never reaches
// when the roster is refused. A fault of one kind does not stop the steps after it, so
// that the findings name every kind.
Findings checkRoster(office::Worksheet& students, int lastRow, const text::DayNumeralTable& numerals);

// Row 2 must be a student, not a header row moved down by a title row above it: one
// that holds no identity number in B and the headers of the run's columns.
Check checkHeaderRow(const office::Worksheet& students);

// Students added to a prepared roster: the rows whose columns F to I are all empty.
std::vector<RowSpan> addedStudents(const office::Worksheet& students, int lastRow);
// A prepared roster: the added students' identity numbers cleaned, cut and checked,
// and then the class numbers of the whole roster checked as on a new one, without a
// sort; with no student added, only that each class stands in one run of rows.
Findings checkPreparedRoster(office::Worksheet& students, int lastRow, const std::vector<RowSpan>& added);

// The steps one by one.
// A name as it prints: without line breaks and tabs (a paste from a Word table), and
// without white space around it.
QString cleanedName(const QString& typed);
// Names that would print wrong: empty ones, and ones holding "?" or the replacement
// character, where a conversion between character sets lost a character.
Findings checkNames(const office::Worksheet& students, int lastRow, const office::CellBlock& columns);
// The columns the run reads by their place, found by their headers in another column
// (姓名 and 学籍号 swapped, say): named with where they stand and where they belong.
Check checkHeaderOrder(const office::CellBlock& columns);
// The identity numbers of the rows, column B, one cell per row.
office::CellBlock idNumbersOf(const office::Worksheet& students, RowSpan rows);
// The same identity number on two rows: one student copied, or a number pasted onto
// the wrong student. Both rows are named.
// ids: the rows' identity numbers (column B), as idNumbersOf reads them.
Check checkDuplicateIds(const office::Worksheet& students, RowSpan rows, const office::CellBlock& ids);
// The sex a teacher filled in herself (F) against the sex digit of the number.
Check checkTeacherSex(const office::Worksheet& students, RowSpan rows, const text::DayNumeralTable& numerals);
// Refuses identity numbers stored as numbers: the engine keeps 15 significant digits
// of them, so their last digits are gone and no text form is the number.
Check checkIdKinds(const office::Worksheet& students, RowSpan rows, const office::CellBlock& ids);
// The identity numbers as typed become the numbers they hold (the cells that change
// are written); returns them so.
office::CellBlock normaliseIdNumbers(office::Worksheet& students, RowSpan rows, office::CellBlock typed);
// Refuses identity numbers that are not such numbers, or whose birth date or check
// character is wrong, a message for each kind of fault.
Findings checkIdNumbers(const office::Worksheet& students, RowSpan rows, const office::CellBlock& ids);
// The refusal of identity numbers that do not convert: the first rows named with the
// students' names, and the count.
Refusal badIdRefusal(const office::Worksheet& students, const std::vector<int>& rows);
void sortStudents(office::Worksheet& students, int lastRow);
// Walks the class numbers in column A of the sorted sheet: a row between two equal
// neighbours takes their value; three neighbouring rows with three different values
// refuse the roster. Then every class must stand in one run of rows. Rows are named as
// they stand in the file (inFile: columns A to E before the sort).
Check checkClassNumbers(office::Worksheet& students, int lastRow, const office::CellBlock& inFile);

}  // namespace generation
