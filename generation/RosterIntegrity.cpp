/*
 * Compares the roster as the office engine loaded it with a direct reading of the file's own
 * records, and refuses the run when the two disagree. differenceOfReadings first compares how far
 * down each reading goes and then the cells one by one, stopping at the first difference.
 * checkReadWhole logs that difference and words it as a refusal that points to the backup folder.
 */
#include "generation/RosterIntegrity.h"

#include <QDir>
#include <algorithm>
#include <cmath>

#include "generation/Roster.h"
#include "generation/RunLog.h"
#include "office/xls/XlsSheetReader.h"

namespace generation {

namespace {

using office::CellValue;
using office::xls::SheetRead;

bool sameReading(const CellValue& file, const CellValue& engine) {
  // An empty text in the file counts as an empty cell, so that it does not differ from an engine
  // cell with nothing in it.
  const bool fileEmpty = file.isEmpty() || (file.isText() && file.text.isEmpty());
  if (fileEmpty || engine.isEmpty()) return fileEmpty && engine.isEmpty();
  if (file.isNumber() && engine.isNumber()) {
    // The tolerance grows with the number but never falls below 1e-9: for 0.5 it is 1e-9, for 2000
    // it is 2e-6. A number and a text never match, even if they look the same.
    return std::abs(file.number - engine.number) <= 1e-9 * std::max(1.0, std::abs(file.number));
  }
  return file.isText() && engine.isText() && file.text == engine.text;
}

// The last row (1-based) the file holds anything in, 0 for none.
int lastRowOf(const SheetRead& read) {
  int last = 0;
  for (const auto& [place, cell] : read.cells) {
    // A formula counts even when its stored value is empty. Places in read.cells count from 0,
    // hence the + 1.
    if (cell.formula || !sameReading(cell.value, CellValue::empty())) last = std::max(last, place.first + 1);
  }
  return last;
}

}  // namespace

// loaded must start at row 1 and have at least the columns A to E, since its cells are matched by
// position.
std::optional<ReadingDifference> differenceOfReadings(const QString& path, const QString& sheetName,
                                                      const office::CellBlock& loaded) {
  const SheetRead read = office::xls::readSheet(path, sheetName, roster::kLastSortedColumn);
  switch (read.status) {
    case SheetRead::Status::Unchecked:
      return std::nullopt;
    case SheetRead::Status::NoSuchSheet:
    case SheetRead::Status::Damaged:
      return ReadingDifference{QStringLiteral("文件的内部结构在中途断开,办公软件可能读不全“%1”表").arg(sheetName),
                               read.damage};
    case SheetRead::Status::Read:
      break;
  }
  const int fileRows = lastRowOf(read);
  const int engineRows = static_cast<int>(loaded.size());
  // The loop below ends with the engine's rows, so rows that the engine dropped at the end would
  // go unnoticed without this comparison. Extra engine rows need none: the loop holds them against
  // empty cells.
  if (fileRows > engineRows) {
    return ReadingDifference{
        QStringLiteral("文件中“%1”表写到第%2行,办公软件却只读出了前%3行").arg(sheetName).arg(fileRows).arg(engineRows)};
  }
  for (int row = 0; row < engineRows; ++row) {
    for (int column = 0; column < roster::kLastSortedColumn; ++column) {
      const auto cell = read.cells.find({row, column});
      // The value of a formula cell is not compared.
      if (cell != read.cells.end() && cell->second.formula) continue;
      const CellValue inFile = cell == read.cells.end() ? CellValue::empty() : cell->second.value;
      const CellValue& inEngine = loaded.at(row).at(column);
      if (sameReading(inFile, inEngine)) continue;
      return ReadingDifference{QStringLiteral("“%1”表的%2%3格在文件中是“%4”,办公软件却读成了“%5”")
                                   .arg(sheetName, roster::columnLetters(column + 1))
                                   .arg(row + 1)
                                   .arg(inFile.toText(), inEngine.toText())};
    }
  }
  return std::nullopt;
}

Check checkReadWhole(const QString& rosterPath, const office::CellBlock& columns, const QString& backupFolder) {
  const auto difference = differenceOfReadings(rosterPath, roster::kStudentSheet, columns);
  // No difference also covers a file whose reading is Unchecked, so the run goes on in that case.
  if (!difference) return std::nullopt;
  qCWarning(runLog).noquote() << "the roster reads otherwise from its own records:" << difference->what
                              << difference->details;
  return kinded(
      Refusal{QStringLiteral("名单文件 %1 已损坏:%2。为了不用读不全的名单覆盖原文件,名单没有改动,证书也没有生成。"
                             "请从备份文件夹 %3 中取回整理前的名单,或用 Excel 打开这个文件检查后另存,然后重试!")
                  .arg(QDir::toNativeSeparators(rosterPath), difference->what, QDir::toNativeSeparators(backupFolder)),
              false, difference->details},
      QStringLiteral("rosterDamaged"));
}

}  // namespace generation
