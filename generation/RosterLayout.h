#pragma once

#include <QString>

#include "office/Spreadsheet.h"

namespace generation {

// Where things stand in the roster workbook 毕业证数据.xls.
namespace roster {

inline const QString kSelectionSheet = QStringLiteral("统计表");
inline const QString kPrintSheet = QStringLiteral("打印");
inline const QString kStudentSheet = QStringLiteral("附件");

// Columns of the student sheet "附件".
enum Column { ClassNumber = 1, IdNumber = 2, SortKey = 4, Name = 5, Sex = 6, BirthDay = 9 };
constexpr int kMergeColumns = 9;  // A to I
constexpr int kFirstStudentRow = 2;
// The class ticked on row k + 2 of "统计表" is the k-th class of the roster.
constexpr int kFirstSelectionRow = 3;
// Cell I2 holds the first student's birth day once a run has prepared the sheet.
inline const QString kPreparationMarker = QStringLiteral("I2");
// The tick that selects a class, and nothing else.
inline const QString kTick = QStringLiteral("√");

// "A1:E" followed by a row number, and alike.
inline QString block(const QString& from, const QString& toColumn, int toRow) {
  return from + QLatin1Char(':') + toColumn + QString::number(toRow);
}
inline QString rows(const QString& firstColumn, int firstRow, const QString& lastColumn, int lastRow) {
  return block(firstColumn + QString::number(firstRow), lastColumn, lastRow);
}

}  // namespace roster

// The three sheets of the open roster workbook.
struct RosterSheets {
  office::Worksheet& selection;  // "统计表"
  office::Worksheet& print;      // "打印"
  office::Worksheet& students;   // "附件"
};

}  // namespace generation
