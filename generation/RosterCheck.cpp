#include "generation/RosterCheck.h"

#include <QStringList>

#include "generation/CellValues.h"
#include "generation/RosterLayout.h"

namespace generation {

namespace {

constexpr int kIdLength = 18;
constexpr int kRowsNamedInMessage = 3;

QString column(const QString& letter, int lastRow) {
  return roster::rows(letter, roster::kFirstStudentRow, letter, lastRow);
}

}  // namespace

void normaliseIdNumbers(office::Worksheet& students, int lastRow) {
  if (lastRow < roster::kFirstStudentRow) return;
  office::CellBlock ids = students.values(column(QStringLiteral("B"), lastRow));
  for (auto& row : ids) row.at(0) = office::CellValue::ofText(row.at(0).toText().right(kIdLength));
  students.setValues(column(QStringLiteral("B"), lastRow), ids);
}

std::optional<QString> checkIdNumbers(const office::Worksheet& students, int lastRow,
                                      const text::DayNumeralTable& numerals) {
  if (lastRow < roster::kFirstStudentRow) return std::nullopt;
  const office::CellBlock ids = students.values(column(QStringLiteral("B"), lastRow));
  office::CellBlock names;
  QStringList named;
  int count = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (text::birthDataFromId(ids[i].at(0), numerals)) continue;
    if (++count > kRowsNamedInMessage) continue;
    if (names.empty()) names = students.values(column(QStringLiteral("E"), lastRow));
    named << QStringLiteral("第%1行(%2)")
                 .arg(roster::kFirstStudentRow + static_cast<int>(i))
                 .arg(names[i].at(0).toText());
  }
  if (count == 0) return std::nullopt;
  return named.join(QStringLiteral("、")) + (count > kRowsNamedInMessage ? QStringLiteral("等") : QString()) +
         QStringLiteral("共%1行身份证号码有误,无法转换出生日期和性别,请先检查!").arg(count);
}

void sortStudents(office::Worksheet& students, int lastRow) {
  if (lastRow < roster::kFirstStudentRow + 1) return;
  students.sortRowsByColumn(roster::block(QStringLiteral("A1"), QStringLiteral("E"), lastRow), roster::SortKey - 1);
}

std::optional<QString> checkClassNumbers(office::Worksheet& students, int lastRow) {
  if (lastRow < 4) return std::nullopt;
  office::CellBlock classes = students.values(column(QStringLiteral("A"), lastRow));
  // a(row) as the walk sees it: corrections made at one row count for the next.
  auto a = [&](int row) -> office::CellValue& { return classes[row - roster::kFirstStudentRow].at(0); };
  for (int i = 3; i <= lastRow - 1; ++i) {
    if (sameValue(a(i - 1), a(i + 1)) && !sameValue(a(i), a(i + 1))) {
      a(i) = a(i + 1);
      students.setValues(QStringLiteral("A%1").arg(i), {{a(i)}});
    } else if (!sameValue(a(i), a(i - 1)) && !sameValue(a(i + 1), a(i)) && !sameValue(a(i + 1), a(i - 1))) {
      return QStringLiteral("第%1、%2、%3行班级编号互不相同请先检查!").arg(i - 1).arg(i).arg(i + 1);
    }
  }
  return std::nullopt;
}

std::optional<QString> checkRoster(office::Worksheet& students, int lastRow, const text::DayNumeralTable& numerals) {
  normaliseIdNumbers(students, lastRow);
  if (auto refusal = checkIdNumbers(students, lastRow, numerals)) return refusal;
  sortStudents(students, lastRow);
  return checkClassNumbers(students, lastRow);
}

}  // namespace generation
