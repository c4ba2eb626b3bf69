#pragma once

#include <QString>
#include <map>
#include <utility>

#include "office/CellValue.h"

namespace office::xls {

// One sheet of an Excel 97-2003 workbook (BIFF8 in an OLE compound file) as read from
// the file's own records, by code that shares nothing with the engine: a second
// opinion on what the file holds.
struct SheetRead {
  enum class Status {
    Read,         // the sheet's records were read to their end
    Unchecked,    // another format, an encrypted workbook or a chart's sheet: nothing to compare
    NoSuchSheet,  // a BIFF8 workbook without a sheet of that name
    Damaged,      // the file's structure breaks off: damage says where
  };
  struct Cell {
    CellValue value;
    // A formula's value is the one the writer last computed; the engine may compute
    // another, so it is no evidence either way.
    bool formula = false;
  };

  Status status = Status::Unchecked;
  QString damage;
  // Cells by (row, column), both 0-based, of the columns asked for.
  std::map<std::pair<int, int>, Cell> cells;
};

// Reads the cells of columns 0 to columns - 1 of the named sheet.
SheetRead readSheet(const QString& path, const QString& sheetName, int columns);

// What a file named .xls really is, by its first bytes and its workbook's first records:
// the engine opens more than it can save back in the same format.
enum class WorkbookFormat {
  Excel97,         // BIFF8 in a compound file, as Excel 97 to 2003 save it (or damaged past telling)
  Encrypted,       // a workbook with a password to open
  Excel95,         // BIFF5 or older: Excel 95, 5.0 and before
  SpreadsheetXml,  // Excel 2003's XML spreadsheet
  Other,           // anything else (an Office Open XML workbook, an HTML table, ...)
};
WorkbookFormat workbookFormatOf(const QString& path);

}  // namespace office::xls
