#pragma once

#include <QString>
#include <vector>

#include "tests/support/FlatDocuments.h"

namespace testsupport {

struct Student {
  office::CellValue classNumber;
  office::CellValue id;
  office::CellValue sortKey;
  QString name;
};

// A valid identity number: born on the date given, sex digit as given; serials below
// 100000 give numbers of their own.
QString idNumber(int year, int month, int day, int sexDigit, int serial = 12);

// Classes of the given sizes, class numbers 1, 2, ..., sort keys in class order, names
// of one to four characters; the rows come in shuffled so that the sort has work.
std::vector<Student> classesOfSizes(const std::vector<int>& sizes, bool shuffled = true);

// A roster workbook: "统计表" with the given values in A3 down and 1, 2, ... beside them in
// B, a row for each class at least, an empty "打印", "附件"
// with the nine headers and the students, and a sheet "备注" that no run may touch.
std::vector<SheetSource> rosterBook(const std::vector<Student>& students, const std::vector<office::CellValue>& ticks);

const QStringList& rosterHeaders();
inline const office::CellValue tick = office::CellValue::ofText(QStringLiteral("√"));

}  // namespace testsupport
