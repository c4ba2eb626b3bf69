#pragma once

#include <QString>
#include <optional>

#include "generation/Refusal.h"
#include "office/Spreadsheet.h"

namespace generation {

// A damaged roster can load without a word from the engine, with students missing
// (the engine stops at a broken record) or values changed: saved, it would replace the
// teacher's file and print short. Sheet "附件", columns A to E, is read a second time
// from the file's own records by a reader that shares nothing with the engine; where it
// finds rows the engine did not load, other values, or a structure that breaks off, the
// roster is refused as damaged. Files of other formats than Excel 97-2003 go unchecked.
// backupFolder is named in the message: the teacher's earlier copies are there.
// columns: columns A to E as the engine loaded them, from row 1 (studentColumns).
Check checkReadWhole(const QString& rosterPath, const office::CellBlock& columns, const QString& backupFolder);

// How the file's own reading of a sheet, columns A to E, differs from what the engine
// loaded: in words for the teacher (and the reader's own for the log), or nothing when
// they agree or the file is of another format.
struct ReadingDifference {
  QString what;
  QString details = {};
};
std::optional<ReadingDifference> differenceOfReadings(const QString& path, const QString& sheetName,
                                                      const office::CellBlock& loaded);

}  // namespace generation
