#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "office/CellValue.h"
#include "office/Crossing.h"

namespace office {

// One worksheet of an open workbook. Addresses are A1-style texts ("I2", "A1:E144").
// Every operation throws OfficeError when the engine fails.
class VELLUMKIT_CROSSES_MODULE Worksheet {
 public:
  virtual ~Worksheet() = default;

  // Number of rows of the sheet, as the engine gives it.
  virtual int rowCount() const = 0;
  // The row of the last non-empty cell of a column (1-based), as reached upwards from
  // the sheet's last row; 1 when the column is empty.
  virtual int lastFilledRow(int column) const = 0;
  // The last column (1-based) that holds a value or formula in any row; 1 when the
  // sheet is empty.
  virtual int lastFilledColumn() const = 0;
  // The values of a block; a formula gives its result.
  virtual CellBlock values(const QString& address) const = 0;
  // Whether any cell of the block belongs to a merged area.
  virtual bool hasMergedCells(const QString& address) const = 0;
  // How many rows the merged area that begins at the cell spans; 1 for a cell that
  // begins none.
  virtual int mergedRowsFrom(const QString& cellAddress) const = 0;
  // The name of the font a cell's text is set in, as the workbook names it: a symbol
  // font (Wingdings, say) draws letters as other marks.
  virtual QString fontName(const QString& cellAddress) const = 0;
  // Whether the sheet is protected against changes to its cells.
  virtual bool isProtected() const = 0;
  // The rows (1-based, ascending) of the block's cells whose formula gives an error
  // (#N/A, #REF!, ...).
  virtual std::vector<int> rowsWithErrors(const QString& address) const = 0;
  // Whether any cell of the block holds a formula, or text formatted in parts (a red
  // surname, say): what writing a value over it would lose.
  virtual bool holdsFormulasOrFormattedText(const QString& address) const = 0;
  // Writes values into a block of the same size; an empty value empties the cell.
  virtual void setValues(const QString& address, const CellBlock& values) = 0;
  // Empties every cell of the sheet; formats stay.
  virtual void clearContents() = 0;
  // Sorts the rows of a block ascending by one of its columns (0-based within the
  // block), its first row kept in place as a header, Chinese text in pinyin order and
  // letters without regard to case.
  virtual void sortRowsByColumn(const QString& address, int keyColumn) = 0;

  CellValue value(const QString& cellAddress) const { return values(cellAddress).at(0).at(0); }
};

class VELLUMKIT_CROSSES_MODULE Workbook {
 public:
  virtual ~Workbook() = default;

  virtual QStringList sheetNames() const = 0;
  virtual Worksheet& sheet(const QString& name) = 0;
  // Whether this workbook took the file's lock as it opened it. Where another run or a
  // teacher's office took it first, even a moment before, the file is theirs to change.
  virtual bool holdsLock() const = 0;
  // Saves into the workbook's own file in its own format when asked, then closes. A
  // failed save leaves the file as it was and the workbook closed.
  virtual void close(bool saveChanges) = 0;
};

// Someone who has a file open for editing in an office: who, on which machine, since
// when, as that office's lock beside the file tells.
struct FileHolder {
  QString user;
  QString host;
  QString since;
};

// The spreadsheet application: opens workbooks hidden, never running their macros.
class VELLUMKIT_CROSSES_MODULE Spreadsheet {
 public:
  virtual ~Spreadsheet() = default;

  // Who holds the file open for editing now, if anyone. A lock that an office which is
  // gone left behind is removed and does not count.
  virtual std::optional<FileHolder> holderOf(const QString& path) const = 0;

  virtual bool visible() const = 0;
  virtual void setVisible(bool visible) = 0;
  virtual void setScreenUpdating(bool on) = 0;
  virtual std::unique_ptr<Workbook> open(const QString& path) = 0;
};

}  // namespace office
