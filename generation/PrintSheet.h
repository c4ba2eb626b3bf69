#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "generation/ClassSelection.h"
#include "generation/Refusal.h"
#include "generation/Roster.h"
#include "office/WordProcessor.h"

namespace generation {

// What the print-sheet preparation leaves for the word-processor phase.
struct PrintedSelection {
  // The nine headers of "附件" (A1 to I1) as text, then 日期, 日期1, 日期2, 编号.
  QStringList fieldNames;
  // "000", then per ticked class its ordinal as two digits followed by the running
  // record count through it: 000, 0145, 0393.
  QStringList printedClasses{QStringLiteral("000")};
  int printedClassCount = 0;
  int printedRecordCount = 0;
  // Each printed class's number as "附件" shows it, in order.
  QStringList printedClassNumbers = {};
  // The row of "附件" each record was copied from: record r's at r - 1.
  std::vector<int> studentRows = {};
  // "打印" as written: the header row, then record r at r.
  office::CellBlock rows = {};
  // Where the roster as it was before the run saved it was copied.
  QString rosterBackup = {};
};

// The nine headers of "附件" (A1 to I1) as text, white space around them trimmed, then
// the fixed texts 日期, 日期1, 日期2, 编号: the names the template's placeholders may use.
QStringList fieldNamesOf(const office::Worksheet& students);

// Rows where the classes of "附件" start, in the sheet's order: 2, then every row from 3
// to lastRow whose class number differs from the row above, then lastRow + 1, which
// closes the last class.
std::vector<int> classStarts(const office::Worksheet& students, int lastRow);

// Refuses a roster whose classes cannot all be named by two-digit documents.
Check checkClassCount(const std::vector<int>& starts);

// Rebuilds "打印" from the classes ticked on "统计表": the header row (the first nine
// fieldNames, as fieldNamesOf reads them), then the ticked classes' rows of "附件",
// columns A to I, as values, without gaps.
PrintedSelection preparePrintSheet(RosterSheets& sheets, int lastRow, const std::vector<int>& starts,
                                   const Ticks& ticks, QStringList fieldNames);

// Record range of the j-th printed class (1-based): records first to last of "打印".
struct RecordRange {
  QString documentName;  // "01"
  int first = 0;
  int last = 0;
};
RecordRange recordRange(const QStringList& printedClasses, int j);

// The documents a print selection makes, in order: "01" with its record count and the
// class number of its students.
struct ClassDocument {
  QString name;
  int records = 0;
  QString classNumber = {};
};
std::vector<ClassDocument> classDocuments(const PrintedSelection& printed);

// A student whose certificate a run wrote: the row of "附件", the name and 学籍号 as the
// certificate prints them, and where the certificate is: its document ("01") and its
// place there (1 for the document's first).
struct PrintedStudent {
  int row = 0;
  QString name;
  QString studentNumber;
  QString classNumber;
  QString document;
  int certificate = 0;
};
std::vector<PrintedStudent> printedStudents(const PrintedSelection& printed, const office::MainDocument& document);

}  // namespace generation
