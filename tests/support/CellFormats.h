#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace testsupport {

// What a workbook's sheets look like, cell by cell, as its file holds it: per cell that
// holds something the font, size, weight, colour, background, number format,
// alignment, wrapping and borders, and for cells of mixed formatting the font of each run of text; per sheet
// its row heights (with whether they are automatic) and column widths.
struct SheetLook {
  std::map<std::pair<int, int>, QString> cells;  // (row, column), 0-based
  std::map<std::pair<int, int>, QString> runs;   // the runs of mixed-font cells
  std::vector<QString> rows;
  std::vector<QString> columns;
};
using WorkbookLook = std::map<QString, SheetLook>;  // by sheet name

WorkbookLook workbookLook(const QString& path);

// The differences between two looks of the sheets of `before`, one line each, at most
// `limit` of them: "sheet!R3C2 format: 黑体 ... -> 宋体 ...".
QStringList differences(const WorkbookLook& before, const WorkbookLook& after, int limit = 20);

// Whether a difference is one the engine's own Excel export makes on any store, which no
// caller can prevent: a number format's empty last section written out (";;") or its
// literals escaped rather than quoted (M\月 for M"月"), a border
// written where a neighbour has one, column widths rounded to the file's units, runs of
// blanks merged into their neighbours, automatic row heights written as fixed ones.
bool madeByTheEnginesExport(const QString& difference);

// Adds the three roster sheets, with a small roster, to a copy of a real workbook and
// saves it as a run saves its roster, so that a run can use it.
void addRosterSheets(const QString& path);

}  // namespace testsupport
