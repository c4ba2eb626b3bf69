#include "generation/RosterCheck.h"

#include <QMap>
#include <QStringList>
#include <algorithm>
#include <array>
#include <functional>

#include "generation/CellValues.h"
#include "generation/IdNumbers.h"
#include "generation/Roster.h"

namespace generation {

namespace {

constexpr int kIdLength = 18;
constexpr int kRowsNamedInMessage = 3;

int index(int row) { return row - roster::kFirstStudentRow; }

QString sortedBlock(int lastRow) {
  return roster::block(roster::kClassColumn, roster::kLastSortedColumn, roster::kFirstStudentRow, lastRow);
}

// "第3行、第4行、第5行等共4行", or with the students' names: "第3行(李)、第4行(王小明)、
// 第5行(张三)等共4行". rows ascending.
QString namedRows(const office::Worksheet& students, const std::vector<int>& rows, bool withNames = true) {
  if (rows.empty()) return {};
  office::CellBlock names;
  if (withNames) names = students.values(roster::range(roster::kNameColumn, rows.front(), rows.back()));
  QStringList named;
  for (size_t i = 0; i < rows.size() && i < kRowsNamedInMessage; ++i) {
    const QString row = QStringLiteral("第%1行").arg(rows[i]);
    named << (withNames ? row + QStringLiteral("(%1)").arg(names.at(rows[i] - rows.front()).at(0).toText().trimmed())
                        : row);
  }
  return named.join(QStringLiteral("、")) + (rows.size() > kRowsNamedInMessage ? QStringLiteral("等") : QString()) +
         QStringLiteral("共%1行").arg(rows.size());
}

template <typename Predicate>
std::vector<int> idRowsWhere(const office::Worksheet& students, RowSpan span, Predicate&& bad) {
  std::vector<int> rows;
  if (span.last < span.first) return rows;
  const office::CellBlock ids = students.values(roster::range(roster::kIdColumn, span.first, span.last));
  for (size_t i = 0; i < ids.size(); ++i) {
    if (bad(ids[i].at(0))) rows.push_back(span.first + static_cast<int>(i));
  }
  return rows;
}

// The file row that the sorted row came from: the rows keep their cells A to E
// together, so a row's content finds it. Of identical rows, the k-th sorted one is
// taken for the k-th in the file; nobody can tell them apart.
int fileRowOf(int sortedRow, const office::CellBlock& sorted, const office::CellBlock& inFile) {
  const auto& content = sorted.at(index(sortedRow));
  const auto sameBefore = std::count(sorted.begin(), sorted.begin() + index(sortedRow), content);
  for (size_t i = 0, seen = 0; i < inFile.size(); ++i) {
    if (inFile[i] == content && static_cast<long>(seen++) == sameBefore) {
      return roster::kFirstStudentRow + static_cast<int>(i);
    }
  }
  return sortedRow;
}

// "第3行张三(1)、第5行李四(2)、第9行王五(3)", the sorted rows named in file order.
QString classRows(const std::vector<int>& sortedRows, const office::CellBlock& sorted,
                  const office::CellBlock& inFile) {
  std::vector<std::pair<int, const office::CellRow*>> rows;
  for (int sortedRow : sortedRows)
    rows.emplace_back(fileRowOf(sortedRow, sorted, inFile), &sorted.at(index(sortedRow)));
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList named;
  for (const auto& [row, cells] : rows) {
    named << QStringLiteral("第%1行%2(%3)")
                 .arg(row)
                 .arg(cells->at(roster::kNameColumn - 1).toText().trimmed(),
                      cells->at(roster::kClassColumn - 1).toText());
  }
  return named.join(QStringLiteral("、"));
}

// Rows of a span that hold a merged cell in columns from to to: the engine is asked of
// halves, so that a few merges among a thousand rows take a few dozen questions.
void collectMergedRows(const office::Worksheet& students, int fromColumn, int toColumn, RowSpan span,
                       std::vector<int>& rows) {
  if (rows.size() > kRowsNamedInMessage) return;
  if (!students.hasMergedCells(roster::block(fromColumn, toColumn, span.first, span.last))) return;
  if (span.first == span.last) {
    rows.push_back(span.first);
    return;
  }
  const int middle = (span.first + span.last) / 2;
  collectMergedRows(students, fromColumn, toColumn, {span.first, middle}, rows);
  collectMergedRows(students, fromColumn, toColumn, {middle + 1, span.last}, rows);
}

bool emptyRow(const office::CellRow& cells) {
  return std::all_of(cells.begin(), cells.end(), [](const auto& cell) { return cell.toText().trimmed().isEmpty(); });
}

Check checkMergedCells(const office::Worksheet& students, int lastUsed) {
  if (students.hasMergedCells(roster::block(1, roster::kMergeColumns, roster::kHeaderRow, roster::kHeaderRow))) {
    return Refusal{
        QStringLiteral("“附件”表的表头(第1行)有合并的单元格,证书上将填不进数据。"
                       "请取消合并,让A1至I1每格各有一个表头后重试!")};
  }
  std::vector<int> rows;
  collectMergedRows(students, roster::kClassColumn, roster::kLastSortedColumn, {roster::kFirstStudentRow, lastUsed},
                    rows);
  if (rows.empty()) return std::nullopt;
  QStringList named;
  for (size_t i = 0; i < rows.size() && i < kRowsNamedInMessage; ++i) named << QStringLiteral("第%1行").arg(rows[i]);
  return Refusal{
      QStringLiteral("“附件”表%1%2有合并的单元格(A至E列)。合并后只有第一格有内容,其余学生会缺少班级或其他数据。"
                     "请取消合并,在每一行填上完整内容后重试!")
          .arg(named.join(QStringLiteral("、")), rows.size() > kRowsNamedInMessage ? "等" : "")};
}

}  // namespace

office::CellBlock studentColumns(const office::Worksheet& students, int lastRow) {
  int last = lastRow;
  for (int column = roster::kClassColumn; column <= roster::kLastSortedColumn; ++column) {
    last = std::max(last, students.lastFilledRow(column));
  }
  return students.values(roster::block(roster::kClassColumn, roster::kLastSortedColumn, roster::kHeaderRow, last));
}

Findings checkRosterLayout(const office::Worksheet& students, int lastRow, const office::CellBlock& columns) {
  Findings found;
  const int lastUsed = static_cast<int>(columns.size());
  note(found, checkMergedCells(students, lastUsed));
  const auto errors = students.rowsWithErrors(
      roster::block(roster::kClassColumn, roster::kLastSortedColumn, roster::kFirstStudentRow, lastUsed));
  if (!errors.empty()) {
    found.push_back({namedRows(students, errors, false) +
                     QStringLiteral("的A至E列有错误值(如 #N/A、#REF!),无法打印。请改正这些单元格的公式或内容后重试!")});
  }
  std::vector<int> empty;
  std::vector<int> below;
  for (int row = roster::kFirstStudentRow; row <= lastUsed; ++row) {
    const office::CellRow& cells = columns.at(static_cast<size_t>(row - roster::kHeaderRow));
    if (row <= lastRow && emptyRow(cells)) empty.push_back(row);
    if (row > lastRow && !emptyRow(cells)) below.push_back(row);
  }
  if (!empty.empty()) {
    found.push_back({QStringLiteral("“附件”表的") + namedRows(students, empty, false) +
                     QStringLiteral("是空行(A至E列都没有内容),空行下面的学生会被当作另一个班级。请删除空行后重试!")});
  }
  if (!below.empty()) {
    found.push_back({namedRows(students, below) +
                     QStringLiteral("没有班级编号(A列是空的),这些学生不会被打印。请填写班级编号,或删除这些行后重试!")});
  }
  return found;
}

Check checkIdKinds(const office::Worksheet& students, RowSpan span) {
  const auto rows = idRowsWhere(students, span, [](const office::CellValue& id) { return id.isNumber(); });
  if (rows.empty()) return std::nullopt;
  return Refusal{namedRows(students, rows) +
                 QStringLiteral("身份证号码是以数字保存的,最后几位已经丢失,无法使用。请把“附件”表的B列设置为文本格式,"
                                "重新输入这些身份证号码后再试!")};
}

void normaliseIdNumbers(office::Worksheet& students, RowSpan span) {
  if (span.last < span.first) return;
  const QString ids = roster::range(roster::kIdColumn, span.first, span.last);
  office::CellBlock values = students.values(ids);
  for (auto& row : values) {
    const QString id = cleanedId(row.at(0).toText());
    // What the cut drops must be no digit: a digit typed once too often would shift
    // the whole number and still leave 18 characters.
    const bool digitCutOff = std::any_of(id.cbegin(), id.cend() - std::min<qsizetype>(id.size(), kIdLength),
                                         [](QChar c) { return c.isDigit(); });
    row.at(0) = office::CellValue::ofText(digitCutOff ? id : id.right(kIdLength));
  }
  students.setValues(ids, values);
}

Refusal badIdRefusal(const office::Worksheet& students, const std::vector<int>& rows) {
  return {namedRows(students, rows) + QStringLiteral("身份证号码有误,无法转换出生日期和性别,请先检查!")};
}

Findings checkIdNumbers(const office::Worksheet& students, RowSpan span) {
  auto rowsWith = [&](IdProblem problem) {
    return idRowsWhere(students, span,
                       [&](const office::CellValue& id) { return !id.isText() || idProblem(id.text) == problem; });
  };
  Findings found;
  if (const auto rows = rowsWith(IdProblem::Form); !rows.empty()) found.push_back(badIdRefusal(students, rows));
  if (const auto rows = rowsWith(IdProblem::BirthDate); !rows.empty()) {
    found.push_back({namedRows(students, rows) +
                     QStringLiteral("身份证号码中的出生日期(第7至14位)不是真实的日期,可能输错了数字。请核对后重试!")});
  }
  if (const auto rows = rowsWith(IdProblem::CheckCharacter); !rows.empty()) {
    found.push_back({namedRows(students, rows) +
                     QStringLiteral("身份证号码的校验码(第18位)与前17位对不上,可能输错或颠倒了数字。请核对后重试!")});
  }
  return found;
}

namespace {

// Sort keys are numbers, or none of them is: a row whose key is empty or text among
// numbers sorts to the bottom, where it forms a class of its own that no tick reaches.
Check checkSortKeys(const office::Worksheet& students, int lastRow) {
  const office::CellBlock keys = students.values(roster::range(roster::kSortKeyColumn, roster::kHeaderRow, lastRow));
  const bool anyNumber =
      std::any_of(keys.begin() + 1, keys.end(), [](const auto& row) { return row.at(0).isNumber(); });
  if (!anyNumber) return std::nullopt;
  std::vector<int> rows;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (!keys[i].at(0).isNumber()) rows.push_back(roster::kHeaderRow + static_cast<int>(i));
  }
  if (rows.empty()) return std::nullopt;
  return Refusal{namedRows(students, rows) +
                 QStringLiteral("的“%1”(D列,排序用)是空的或不是数字,而其他学生的是数字:排序会把他们排到最后,"
                                "不属于任何班级。请填上数字后重试!")
                     .arg(keys.front().at(0).toText().trimmed())};
}

// The table the sort moves: from A to the last column before the first empty one, at
// least A to E, so that the teacher's own columns stay with their students.
int sortedWidth(const office::Worksheet& students, int lastRow) {
  const int lastColumn = std::max(students.lastFilledColumn(), roster::kLastSortedColumn);
  const office::CellBlock table = students.values(roster::block(1, lastColumn, roster::kHeaderRow, lastRow));
  for (int column = roster::kLastSortedColumn + 1; column <= lastColumn; ++column) {
    const bool empty =
        std::all_of(table.begin(), table.end(), [&](const auto& row) { return row.at(column - 1).isEmpty(); });
    if (empty) return column - 1;
  }
  return lastColumn;
}

// Each class in one run of rows: a class value (as shown) met again further down means
// rows that the sort did not bring together, or one class written as a number here and
// as text there; either way a ticked class would print short.
Check checkClassRuns(const office::CellBlock& classes, const office::CellBlock& sorted,
                     const office::CellBlock& inFile) {
  QMap<QString, int> runStarts;  // shown class value -> first row of its first run
  for (size_t i = 0; i < classes.size(); ++i) {
    const auto& value = classes[i].at(0);
    if (i > 0 && sameValue(value, classes[i - 1].at(0))) continue;
    const int row = roster::kFirstStudentRow + static_cast<int>(i);
    const QString shown = value.toText();
    if (!runStarts.contains(shown)) {
      runStarts.insert(shown, row);
      continue;
    }
    return Refusal{classRows({runStarts.value(shown), row}, sorted, inFile) +
                   QStringLiteral("是同一个班级,但没有排在一起(中间隔着其他班级,或班级编号一处是数字、一处是文本),"
                                  "这个班级会打印不全。请让同班学生排在一起、班级编号写法一致后重试!")};
  }
  return std::nullopt;
}

}  // namespace

void sortStudents(office::Worksheet& students, int lastRow) {
  if (lastRow < roster::kFirstStudentRow + 1) return;
  students.sortRowsByColumn(
      roster::block(roster::kClassColumn, sortedWidth(students, lastRow), roster::kHeaderRow, lastRow),
      roster::kSortKeyColumn - roster::kClassColumn);
}

Check checkClassNumbers(office::Worksheet& students, int lastRow, const office::CellBlock& inFile) {
  // As sorted, before any repair: the rows named are found in the file by their content.
  const office::CellBlock sorted = students.values(sortedBlock(lastRow));
  office::CellBlock classes = students.values(roster::range(roster::kClassColumn, roster::kFirstStudentRow, lastRow));
  // a(row) as the walk sees it: corrections made at one row count for the next. The
  // walk looks at rows 3 to lastRow - 1, each with its two neighbours.
  auto a = [&](int row) -> office::CellValue& { return classes[index(row)].at(0); };
  for (int i = roster::kFirstStudentRow + 1; i <= lastRow - 1; ++i) {
    if (sameValue(a(i - 1), a(i + 1)) && !sameValue(a(i), a(i + 1))) {
      a(i) = a(i + 1);
      students.setValues(roster::cell(roster::kClassColumn, i), {{a(i)}});
    } else if (!sameValue(a(i), a(i - 1)) && !sameValue(a(i + 1), a(i)) && !sameValue(a(i + 1), a(i - 1))) {
      return Refusal{classRows({i - 1, i, i + 1}, sorted, inFile) + QStringLiteral("班级编号互不相同请先检查!")};
    }
  }
  return checkClassRuns(classes, sorted, inFile);
}

Findings checkRoster(office::Worksheet& students, int lastRow) {
  const RowSpan all{roster::kFirstStudentRow, lastRow};
  Findings found;
  note(found, checkIdKinds(students, all));
  normaliseIdNumbers(students, all);
  note(found, checkIdNumbers(students, all));
  note(found, checkSortKeys(students, lastRow));
  const office::CellBlock inFile = students.values(sortedBlock(lastRow));
  sortStudents(students, lastRow);
  note(found, checkClassNumbers(students, lastRow, inFile));
  return found;
}

Check checkHeaderRow(const office::Worksheet& students) {
  const office::CellBlock row = students.values(roster::block(1, roster::kMergeColumns, 2, 2));
  const bool idInB2 = idProblem(cleanedId(row.at(0).at(roster::kIdColumn - 1).toText())) != IdProblem::Form;
  if (idInB2) return std::nullopt;
  QStringList shown;
  for (const auto& cell : row.at(0)) shown << cell.toText().trimmed();
  return Refusal{QStringLiteral("“附件”表的第2行(%1)不是学生,看起来是表头:表头上方可能插入了标题行。"
                                "第1行必须是表头,学生从第2行开始,请删除表头上方的行后重试!")
                     .arg(shown.join(QStringLiteral("、")))};
}

std::vector<RowSpan> addedStudents(const office::Worksheet& students, int lastRow) {
  std::vector<RowSpan> spans;
  const office::CellBlock derived =
      students.values(roster::block(roster::kSexColumn, roster::kDayColumn, roster::kFirstStudentRow, lastRow));
  for (int row = roster::kFirstStudentRow; row <= lastRow; ++row) {
    if (!emptyRow(derived.at(index(row)))) continue;
    if (!spans.empty() && spans.back().last == row - 1) {
      spans.back().last = row;
    } else {
      spans.push_back({row, row});
    }
  }
  return spans;
}

Findings checkPreparedRoster(office::Worksheet& students, int lastRow, const std::vector<RowSpan>& added) {
  const office::CellBlock inFile = students.values(sortedBlock(lastRow));
  Findings found;
  if (added.empty()) {
    note(found, checkClassRuns(students.values(roster::range(roster::kClassColumn, roster::kFirstStudentRow, lastRow)),
                               inFile, inFile));
    return found;
  }
  for (const RowSpan& span : added) {
    note(found, checkIdKinds(students, span));
    normaliseIdNumbers(students, span);
    note(found, checkIdNumbers(students, span));
  }
  note(found, checkClassNumbers(students, lastRow, inFile));
  return found;
}

}  // namespace generation
