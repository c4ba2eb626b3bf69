#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "office/CellValue.h"

namespace testsupport {

// A sheet of a workbook written for a test. A text starting with "=" becomes a formula
// (OpenFormula syntax, e.g. "=[.A1]*2").
struct SheetSource {
  QString name;
  office::CellBlock rows;
  // Cells given a background colour, as "row,column" (1-based) pairs.
  std::vector<std::pair<int, int>> shadedCells = {};
  // Text cells whose first character alone is red, as teachers mark a name.
  std::vector<std::pair<int, int>> redFirstCharacterCells = {};
  // A sheet protected against changes, as schools protect their 统计表 or notes.
  bool isProtected = false;
  // A font every cell is set in, Western and Chinese alike, as schools set 宋体 on a
  // whole roster; empty for the engine's default.
  QString font = {};
  // Merged areas: the top left cell ("row,column", 1-based) and how many rows and
  // columns the merge spans; the other cells of the area keep what rows gives them.
  struct Merge {
    int row, column, rows, columns;
  };
  std::vector<Merge> merges = {};
};

// A flat OpenDocument spreadsheet (.fods) holding the sheets.
QByteArray flatSpreadsheet(const std::vector<SheetSource>& sheets);

office::CellValue num(double value);
office::CellValue txt(const QString& value);
inline const office::CellValue empty{};

}  // namespace testsupport
