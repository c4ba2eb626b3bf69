#include "generation/RosterCheck.h"

#include <QStringList>

#include "generation/CellValues.h"
#include "generation/Roster.h"

namespace generation {

namespace {

constexpr int kIdLength = 18;
constexpr int kRowsNamedInMessage = 3;

QString studentColumn(int column, int lastRow) { return roster::range(column, roster::kFirstStudentRow, lastRow); }

}  // namespace

bool convertibleId(const office::CellValue& id, const text::DayNumeralTable& numerals) {
  return id.isText() && text::birthDataFromId(id.text, numerals).has_value();
}

void normaliseIdNumbers(office::Worksheet& students, int lastRow) {
  if (lastRow < roster::kFirstStudentRow) return;
  const QString ids = studentColumn(roster::kIdColumn, lastRow);
  office::CellBlock values = students.values(ids);
  for (auto& row : values) row.at(0) = office::CellValue::ofText(row.at(0).toText().right(kIdLength));
  students.setValues(ids, values);
}

QString badIdMessage(const office::Worksheet& students, int lastRow, const std::vector<int>& rows) {
  const office::CellBlock names = students.values(studentColumn(roster::kNameColumn, lastRow));
  QStringList named;
  for (size_t i = 0; i < rows.size() && i < kRowsNamedInMessage; ++i) {
    named << QStringLiteral("第%1行(%2)").arg(rows[i]).arg(names.at(rows[i] - roster::kFirstStudentRow).at(0).toText());
  }
  return named.join(QStringLiteral("、")) + (rows.size() > kRowsNamedInMessage ? QStringLiteral("等") : QString()) +
         QStringLiteral("共%1行身份证号码有误,无法转换出生日期和性别,请先检查!").arg(rows.size());
}

std::optional<QString> checkIdNumbers(const office::Worksheet& students, int lastRow,
                                      const text::DayNumeralTable& numerals) {
  if (lastRow < roster::kFirstStudentRow) return std::nullopt;
  const office::CellBlock ids = students.values(studentColumn(roster::kIdColumn, lastRow));
  std::vector<int> bad;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (!convertibleId(ids[i].at(0), numerals)) bad.push_back(roster::kFirstStudentRow + static_cast<int>(i));
  }
  if (bad.empty()) return std::nullopt;
  return badIdMessage(students, lastRow, bad);
}

void sortStudents(office::Worksheet& students, int lastRow) {
  if (lastRow < roster::kFirstStudentRow + 1) return;
  students.sortRowsByColumn(roster::block(roster::kClassColumn, roster::kLastSortedColumn, roster::kHeaderRow, lastRow),
                            roster::kSortKeyColumn - roster::kClassColumn);
}

std::optional<QString> checkClassNumbers(office::Worksheet& students, int lastRow) {
  // The walk looks at rows 3 to lastRow - 1, each with its two neighbours.
  if (lastRow < roster::kFirstStudentRow + 2) return std::nullopt;
  office::CellBlock classes = students.values(studentColumn(roster::kClassColumn, lastRow));
  // a(row) as the walk sees it: corrections made at one row count for the next.
  auto a = [&](int row) -> office::CellValue& { return classes[row - roster::kFirstStudentRow].at(0); };
  for (int i = roster::kFirstStudentRow + 1; i <= lastRow - 1; ++i) {
    if (sameValue(a(i - 1), a(i + 1)) && !sameValue(a(i), a(i + 1))) {
      a(i) = a(i + 1);
      students.setValues(roster::cell(roster::kClassColumn, i), {{a(i)}});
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
