/*
 * Builds students with made-up but well-formed data and lays them out as the sheets of a roster
 * workbook. classesOfSizes() numbers the students through all classes and derives identity number,
 * birth date and name from that running number, so equal arguments give equal students.
 * rosterBook() then turns them into sheet sources, with the columns in the order of
 * rosterHeaders().
 */
#include "tests/support/Rosters.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <random>

#include "generation/IdNumbers.h"

namespace testsupport {

// rosterBook() fills the first five of these columns by position and leaves the other four blank,
// so a change of order here needs the same change there.
const QStringList& rosterHeaders() {
  static const QStringList headers{QStringLiteral("班级"),   QStringLiteral("身份证号"), QStringLiteral("学籍号"),
                                   QStringLiteral("学号"),   QStringLiteral("姓名"),     QStringLiteral("性别"),
                                   QStringLiteral("出生年"), QStringLiteral("出生月"),   QStringLiteral("出生日")};
  return headers;
}

// Serial 1234 with 5 January 2006 and sex digit 3 gives area 110101 + 12 = 110113, then 20060105,
// 34 and 3: 17 digits, to which the check character is added. sexDigit has to be a single digit to
// keep that length.
QString idNumber(int year, int month, int day, int sexDigit, int serial) {
  // The serial's hundreds go into the area code: a roster of thousands holds each
  // number once, as the roster check asks.
  const QString first17 = QStringLiteral("%1%2%3%4%5%6")
                              .arg(110101 + serial / 100)
                              .arg(year, 4, 10, QLatin1Char('0'))
                              .arg(month, 2, 10, QLatin1Char('0'))
                              .arg(day, 2, 10, QLatin1Char('0'))
                              .arg(serial % 100, 2, 10, QLatin1Char('0'))
                              .arg(sexDigit);
  return first17 + generation::idCheckCharacter(first17);
}

std::vector<Student> classesOfSizes(const std::vector<int>& sizes, bool shuffled) {
  static const QStringList names{QStringLiteral("张三"),     QStringLiteral("李"),   QStringLiteral("王小明"),
                                 QStringLiteral("欧阳小明"), QStringLiteral("刘洋"), QStringLiteral("陈静怡")};
  std::vector<Student> students;
  for (size_t c = 0; c < sizes.size(); ++c) {
    for (int i = 0; i < sizes[c]; ++i) {
      const int serial = static_cast<int>(students.size());
      // Days stop at 28, so each month has them. Student 13, counted from 0, is born on 14
      // February 2007. Sort keys are the class times 1000 plus the place in it, 2002 for the third
      // of class 2, so they follow class order for classes of up to 1000.
      students.push_back({num(static_cast<double>(c + 1)),
                          txt(idNumber(2006 + serial % 3, 1 + serial % 12, 1 + serial % 28, serial % 10, serial)),
                          num(static_cast<double>((c + 1) * 1000 + i)), names[serial % names.size()]});
    }
  }
  // The fixed seed gives the same shuffled order on each run with one standard library.
  if (shuffled) std::shuffle(students.begin(), students.end(), std::mt19937(42));
  return students;
}

std::vector<SheetSource> rosterBook(const std::vector<Student>& students, const std::vector<office::CellValue>& ticks) {
  // The empty second row puts the first tick in row 3.
  SheetSource selection{QStringLiteral("统计表"), {{txt("打印"), txt("班级")}, {}}};
  // One row a class, as a teacher lists them, the ticks given from the first on.
  QSet<QString> classes;
  for (const auto& s : students) classes.insert(s.classNumber.toText());
  // Two ticks and three classes give three rows, the last with an empty tick cell; extra ticks
  // give extra rows. The class column is simply counted up from 1, so it matches students whose
  // classes are numbered without gaps.
  const size_t rows = std::max<size_t>(ticks.size(), static_cast<size_t>(classes.size()));
  for (size_t k = 0; k < rows; ++k) {
    selection.rows.push_back({k < ticks.size() ? ticks[k] : office::CellValue{}, num(static_cast<double>(k + 1))});
  }
  SheetSource roster{QStringLiteral("附件"), {{}}};
  for (const auto& header : rosterHeaders()) roster.rows[0].push_back(txt(header));
  for (const auto& s : students) roster.rows.push_back({s.classNumber, s.id, txt("c"), s.sortKey, txt(s.name)});
  // "打印" comes with two rows of old content for a run to meet. The formula in "备注" joins A1 and an
  // exclamation mark to "保留!".
  return {selection,
          {QStringLiteral("打印"), {{txt("旧内容"), txt("old")}, {num(1), num(2)}}},
          roster,
          {QStringLiteral("备注"), {{txt("保留"), txt("=[.A1]&\"!\"")}}}};
}

}  // namespace testsupport
