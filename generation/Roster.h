#pragma once

#include <QString>
#include <QStringList>

#include "office/Spreadsheet.h"

namespace generation {

// Where things stand in the roster workbook 毕业证数据.xls. Every sheet, column and row
// the program reads or writes is named here, and addresses are built from them.
namespace roster {

inline const QString kSelectionSheet = QStringLiteral("统计表");
inline const QString kPrintSheet = QStringLiteral("打印");
inline const QString kStudentSheet = QStringLiteral("附件");

// Columns of the student sheet "附件", 1-based; "打印" has the same columns A to I.
constexpr int kClassColumn = 1;
constexpr int kIdColumn = 2;
constexpr int kStudentNumberColumn = 3;  // 学籍号
constexpr int kSortKeyColumn = 4;
constexpr int kNameColumn = 5;
constexpr int kSexColumn = 6;
constexpr int kDayColumn = 9;
// The sort reorders columns A to E; A to I are the merge data.
constexpr int kLastSortedColumn = kNameColumn;
constexpr int kMergeColumns = 9;

constexpr int kHeaderRow = 1;
constexpr int kFirstStudentRow = 2;

// The class ticked in column A on row k + 2 of "统计表" is the k-th class of the roster.
constexpr int kSelectionColumn = 1;
constexpr int kFirstSelectionRow = 3;

// Cell I2 holds the first student's birth day once a run has prepared the sheet.
constexpr int kMarkerColumn = kDayColumn;
constexpr int kMarkerRow = kFirstStudentRow;

// "A" for 1, "Z" for 26, "AA" for 27.
QString columnLetters(int column);

// The block from firstColumn to lastColumn, rows firstRow to lastRow: "A2:I46".
QString block(int firstColumn, int lastColumn, int firstRow, int lastRow);
// One column, rows firstRow to lastRow: "E2:E46".
inline QString range(int column, int firstRow, int lastRow) { return block(column, column, firstRow, lastRow); }
// One cell: "I2".
inline QString cell(int column, int row) { return columnLetters(column) + QString::number(row); }

}  // namespace roster

// The three sheets of the open roster workbook.
struct RosterSheets {
  office::Worksheet& selection;  // "统计表"
  office::Worksheet& print;      // "打印"
  office::Worksheet& students;   // "附件"
};

}  // namespace generation
