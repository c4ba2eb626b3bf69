/*
 * Checks the student sheet of a roster before certificates are made from it, and repairs the
 * little it can: identity numbers are cleaned and cut, and a lone class value between two equal
 * ones is overwritten. The checks read blocks of cells, collect the offending sheet rows and word
 * them as refusals, which the entry functions gather so that one run can report several kinds of
 * fault. checkRosterLayout only reads, while checkRoster and, when students were added,
 * checkPreparedRoster may write. Their order matters: number cells must be found before identity
 * numbers become text, and the file's rows must be captured before the sort, because a sorted row
 * is traced back by its content.
 */
#include "generation/RosterCheck.h"

#include <QMap>
#include <QStringList>
#include <algorithm>
#include <array>
#include <functional>

#include "generation/CellValues.h"
#include "generation/ChangedCells.h"
#include "generation/IdNumbers.h"
#include "generation/Roster.h"
#include "text/ChineseNumerals.h"

namespace generation {

namespace {

constexpr int kIdLength = 18;
constexpr int kRowsNamedInMessage = 3;

// Position of a sheet row in a block that starts at the first student row. Blocks that start at
// the header row, such as columns in checkRosterLayout, need row - kHeaderRow instead.
int index(int row) { return row - roster::kFirstStudentRow; }

// The same block is read before and after the sort, so that fileRowOf can compare whole rows cell
// by cell. Both readings must cover the same columns and rows.
QString sortedBlock(int lastRow) {
  return roster::block(roster::kClassColumn, roster::kLastSortedColumn, roster::kFirstStudentRow, lastRow);
}

// "第3行、第4行、第5行等共4行", or with the students' names: "第3行(李)、第4行(王小明)、
// 第5行(张三)等共4行". rows ascending.
QString namedRows(const office::Worksheet& students, const std::vector<int>& rows, bool withNames = true) {
  if (rows.empty()) return {};
  office::CellBlock names;
  // One read covers the first to the last named row, so a name is found at rows[i] - rows.front().
  // For rows 3, 7, 9 and 12 the block holds rows 3 to 12 and the names are at 0, 4 and 6; the
  // fourth row only counts towards the total. Unsorted rows would give wrong or negative
  // positions.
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

// ids must hold one cell per row of the span, in order, since the row is worked out from the
// position alone: in a span from row 5, ids[2] belongs to row 7.
template <typename Predicate>
std::vector<int> idRowsWhere(RowSpan span, const office::CellBlock& ids, Predicate&& bad) {
  std::vector<int> rows;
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
  // Counts the identical rows above this one in the sorted block. If two identical rows stand at
  // file rows 2 and 5 and are sorted to rows 8 and 9, row 8 counts 0 and maps to 2, row 9 counts 1
  // and maps to 5.
  const auto sameBefore = std::count(sorted.begin(), sorted.begin() + index(sortedRow), content);
  for (size_t i = 0, seen = 0; i < inFile.size(); ++i) {
    // seen goes up only on a row with equal content, because && skips the right side otherwise.
    // Moving the increment out of the condition would count other rows too.
    if (inFile[i] == content && static_cast<long>(seen++) == sameBefore) {
      return roster::kFirstStudentRow + static_cast<int>(i);
    }
  }
  // No row of the file has this content, so the sorted row's own number is the answer left. That
  // is also the right number when the rows were not sorted between the two readings.
  return sortedRow;
}

// "第3行张三(1)、第5行李四(2)、第9行王五(3)", the sorted rows named in file order.
QString classRows(const std::vector<int>& sortedRows, const office::CellBlock& sorted,
                  const office::CellBlock& inFile) {
  // The pointers lead into sorted, which must outlive this list. Sorting the pairs by file row
  // keeps each student's cells with the right number.
  std::vector<std::pair<int, const office::CellRow*>> rows;
  for (int sortedRow : sortedRows)
    rows.emplace_back(fileRowOf(sortedRow, sorted, inFile), &sorted.at(index(sortedRow)));
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList named;
  for (const auto& [row, cells] : rows) {
    // Name and class go into one arg call, so that a "%3" typed in a name is not taken for a
    // placeholder and replaced by the class.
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
  // Stops at four rows, not three: the fourth is never named, but its presence tells
  // checkMergedCells to add "等".
  if (rows.size() > kRowsNamedInMessage) return;
  if (!students.hasMergedCells(roster::block(fromColumn, toColumn, span.first, span.last))) return;
  if (span.first == span.last) {
    rows.push_back(span.first);
    return;
  }
  const int middle = (span.first + span.last) / 2;
  // The upper half is searched first, so the rows come out ascending and the ones named are the
  // topmost. A span of rows 2 to 9 splits into 2 to 5 and 6 to 9.
  collectMergedRows(students, fromColumn, toColumn, {span.first, middle}, rows);
  collectMergedRows(students, fromColumn, toColumn, {middle + 1, span.last}, rows);
}

// White space counts as nothing here, so a row that holds only blanks is an empty row to the
// layout check and an added student to addedStudents.
bool emptyRow(const office::CellRow& cells) {
  return std::all_of(cells.begin(), cells.end(), [](const auto& cell) { return cell.toText().trimmed().isEmpty(); });
}

Check checkMergedCells(const office::Worksheet& students, int lastUsed) {
  // The header is looked at across all the merge columns, the student rows only in A to E. A
  // merged header returns at once, so merged student rows are reported only when the header has
  // none.
  if (students.hasMergedCells(roster::block(1, roster::kMergeColumns, roster::kHeaderRow, roster::kHeaderRow))) {
    return kinded(Refusal{QStringLiteral("“附件”表的表头(第1行)有合并的单元格,证书上将填不进数据。"
                                         "请取消合并,让A1至I1每格各有一个表头后重试!")},
                  QStringLiteral("mergedHeader"));
  }
  std::vector<int> rows;
  collectMergedRows(students, roster::kClassColumn, roster::kLastSortedColumn, {roster::kFirstStudentRow, lastUsed},
                    rows);
  if (rows.empty()) return std::nullopt;
  QStringList named;
  for (size_t i = 0; i < rows.size() && i < kRowsNamedInMessage; ++i) named << QStringLiteral("第%1行").arg(rows[i]);
  return kinded(
      Refusal{QStringLiteral("“附件”表%1%2有合并的单元格(A至E列)。合并后只有第一格有内容,其余学生会缺少班级或其他数据。"
                             "请取消合并,在每一行填上完整内容后重试!")
                  .arg(named.join(QStringLiteral("、")), rows.size() > kRowsNamedInMessage ? "等" : "")},
      QStringLiteral("mergedCells"), rows);
}

}  // namespace

office::CellBlock studentColumns(const office::Worksheet& students, int lastRow) {
  // The last row is the largest over the columns, so a name typed below the last class number is
  // still read. Without this, checkRosterLayout could not see the rows it reports as having no
  // class number.
  int last = lastRow;
  for (int column = roster::kClassColumn; column <= roster::kLastSortedColumn; ++column) {
    last = std::max(last, students.lastFilledRow(column));
  }
  return students.values(roster::block(roster::kClassColumn, roster::kLastSortedColumn, roster::kHeaderRow, last));
}

Findings checkRosterLayout(const office::Worksheet& students, int lastRow, const office::CellBlock& columns) {
  Findings found;
  // The block starts at row 1, so its size is also the number of its last row. It may be greater
  // than lastRow, and the checks of merged cells and error values go down to it.
  const int lastUsed = static_cast<int>(columns.size());
  note(found, checkHeaderOrder(columns));
  note(found, checkMergedCells(students, lastUsed));
  const auto errors = students.rowsWithErrors(
      roster::block(roster::kClassColumn, roster::kLastSortedColumn, roster::kFirstStudentRow, lastUsed));
  if (!errors.empty()) {
    found.push_back(kinded(
        Refusal{namedRows(students, errors, false) +
                QStringLiteral("的A至E列有错误值(如 #N/A、#REF!),无法打印。请改正这些单元格的公式或内容后重试!")},
        QStringLiteral("errorValues"), errors));
  }
  std::vector<int> empty;
  std::vector<int> below;
  // lastRow divides two faults: up to it a row must hold something, below it a row must hold
  // nothing. With lastRow 40 and 43 rows read, a blank row 12 goes to empty and a filled row 42
  // goes to below.
  for (int row = roster::kFirstStudentRow; row <= lastUsed; ++row) {
    const office::CellRow& cells = columns.at(static_cast<size_t>(row - roster::kHeaderRow));
    if (row <= lastRow && emptyRow(cells)) empty.push_back(row);
    if (row > lastRow && !emptyRow(cells)) below.push_back(row);
  }
  if (!empty.empty()) {
    found.push_back(
        kinded(Refusal{QStringLiteral("“附件”表的") + namedRows(students, empty, false) +
                       QStringLiteral("是空行(A至E列都没有内容),空行下面的学生会被当作另一个班级。请删除空行后重试!")},
               QStringLiteral("emptyRows"), empty));
  }
  if (!below.empty()) {
    found.push_back(kinded(
        Refusal{namedRows(students, below) +
                QStringLiteral("没有班级编号(A列是空的),这些学生不会被打印。请填写班级编号,或删除这些行后重试!")},
        QStringLiteral("noClassNumber"), below));
  }
  // An empty row has an empty name as well, so checkNames would report the same rows a second
  // time. It waits until no empty row is left.
  if (empty.empty()) note(found, checkNames(students, lastRow, columns));
  return found;
}

namespace {

// A name without the line breaks and tabs that a paste from a Word table leaves in it,
// and without white space around it.
QString printedName(const QString& typed) {
  QString name = typed;
  // The breaks are removed, not replaced by a space, so a name broken over two lines joins up
  // again. Spaces inside the name stay; only those at its ends are trimmed.
  name.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('\t')).remove(QChar(0x2028));
  return name.trimmed();
}

// Characters that stand where a conversion between character sets lost one: the
// replacement character, and question marks, which no Chinese name holds.
bool holdsLostCharacters(const QString& name) {
  // Both the ASCII question mark and the full-width one (U+FF1F) count.
  return name.contains(QChar(0xFFFD)) || name.contains(QLatin1Char('?')) || name.contains(QChar(0xFF1F));
}

// The columns whose place the run relies on, by the headers a teacher gives them.
struct KnownColumn {
  int column;
  QStringList headers;
};
// Shared by checkHeaderOrder, which looks for these headers in the wrong column, and
// checkHeaderRow, which looks for them in row 2. A header added here affects both. The trimmed
// cell must equal an entry completely, and an entry may stand under one column only, or it would
// be reported as misplaced even in its right place.
const std::vector<KnownColumn>& knownColumns() {
  static const std::vector<KnownColumn> columns{
      {roster::kClassColumn, {"班级", "班级编号", "班别", "班号"}},
      {roster::kIdColumn, {"身份证号", "身份证号码", "身份证", "公民身份号码"}},
      {roster::kNameColumn, {"姓名", "学生姓名"}},
      {roster::kSexColumn, {"性别"}},
      {roster::kSexColumn + 1, {"出生年"}},
      {roster::kSexColumn + 2, {"出生月"}},
      {roster::kDayColumn, {"出生日"}},
  };
  return columns;
}

}  // namespace

QString cleanedName(const QString& typed) { return printedName(typed); }

Findings checkNames(const office::Worksheet& students, int lastRow, const office::CellBlock& columns) {
  std::vector<int> empty;
  std::vector<int> lost;
  // Stops at the end of columns as well as at lastRow, so a block shorter than lastRow is not read
  // past its end.
  for (int row = roster::kFirstStudentRow; row <= lastRow && row <= static_cast<int>(columns.size()); ++row) {
    const QString name =
        printedName(columns.at(static_cast<size_t>(row - roster::kHeaderRow)).at(roster::kNameColumn - 1).toText());
    // The name is judged in its printed form, so a cell with nothing but line breaks or blanks
    // counts as empty.
    if (name.isEmpty()) empty.push_back(row);
    if (holdsLostCharacters(name)) lost.push_back(row);
  }
  Findings found;
  if (!empty.empty()) {
    found.push_back(
        kinded(Refusal{QStringLiteral("“附件”表") + namedRows(students, empty, false) +
                       QStringLiteral("的姓名(E列)是空的,证书上将没有名字。请填上这些学生的姓名,或删除这些行后重试!")},
               QStringLiteral("emptyNames"), empty));
  }
  if (!lost.empty()) {
    found.push_back(
        kinded(Refusal{namedRows(students, lost) +
                       QStringLiteral("的姓名中有“?”或无法显示的字符,可能是文件转换编码时丢失的字,证书上会印出问号。"
                                      "请改正这些姓名后重试!")},
               QStringLiteral("unreadableNames"), lost));
  }
  return found;
}

Check checkHeaderOrder(const office::CellBlock& columns) {
  if (columns.empty()) return std::nullopt;
  const office::CellRow& headers = columns.front();
  QStringList misplaced;
  for (int column = 1; column <= static_cast<int>(headers.size()); ++column) {
    const QString header = headers.at(static_cast<size_t>(column - 1)).toText().trimmed();
    for (const KnownColumn& known : knownColumns()) {
      if (known.column != column && known.headers.contains(header)) {
        misplaced << QStringLiteral("“%1”在%2列,应在%3列")
                         .arg(header, roster::columnLetters(column), roster::columnLetters(known.column));
      }
    }
  }
  if (misplaced.isEmpty()) return std::nullopt;
  return kinded(Refusal{QStringLiteral("“附件”表的列顺序与程序要求的不同:%1。程序按列的位置读取数据"
                                       "(A列班级、B列身份证号、D列排序号、E列姓名、F至I列性别和出生年月日),"
                                       "请把这些列移回原来的位置后重试!")
                            .arg(misplaced.join(QStringLiteral(";")))},
                QStringLiteral("headerOrder"));
}

Check checkDuplicateIds(const office::Worksheet& students, RowSpan span, const office::CellBlock& ids) {
  if (span.last < span.first) return std::nullopt;
  // Maps each number to the first row that holds it, and later rows do not replace that entry. A
  // number on rows 3, 7 and 9 gives the pairs 3 with 7 and 3 with 9, so count is 2 and row 3
  // stands twice in repeated.
  QMap<QString, int> firstRows;
  QStringList pairs;
  std::vector<int> repeated;
  int count = 0;
  const office::CellBlock names = students.values(roster::range(roster::kNameColumn, span.first, span.last));
  auto named = [&](int row) {
    return QStringLiteral("第%1行(%2)")
        .arg(row)
        .arg(printedName(names.at(static_cast<size_t>(row - span.first)).at(0).toText()));
  };
  for (size_t i = 0; i < ids.size(); ++i) {
    // Upper case makes a check character typed as "x" equal to "X". Empty cells are skipped below,
    // or all students without a number would count as duplicates of one another.
    const QString id = cleanedId(ids[i].at(0).toText()).toUpper();
    if (id.isEmpty()) continue;
    const int row = span.first + static_cast<int>(i);
    const auto first = firstRows.constFind(id);
    if (first == firstRows.constEnd()) {
      firstRows.insert(id, row);
      continue;
    }
    if (++count <= kRowsNamedInMessage) pairs << named(*first) + QStringLiteral("与") + named(row);
    repeated.insert(repeated.end(), {*first, row});
  }
  if (pairs.isEmpty()) return std::nullopt;
  return kinded(Refusal{pairs.join(QStringLiteral("、")) +
                        (count > kRowsNamedInMessage ? QStringLiteral("等%1处").arg(count) : QString()) +
                        QStringLiteral("的身份证号码相同:同一个学生会打印两张证书,多用一张证书纸。"
                                       "请删除重复的行,或改正填错的身份证号码后重试!")},
                QStringLiteral("duplicateIds"), repeated);
}

Check checkTeacherSex(const office::Worksheet& students, RowSpan span, const text::DayNumeralTable& numerals) {
  if (span.last < span.first) return std::nullopt;
  // Reads the numbers from the sheet again, not from a block passed in, so checkRoster calls this
  // after normaliseIdNumbers has written the cut numbers back.
  const office::CellBlock rows =
      students.values(roster::block(roster::kIdColumn, roster::kSexColumn, span.first, span.last));
  std::vector<int> differing;
  for (size_t i = 0; i < rows.size(); ++i) {
    const QString typed = rows[i].at(roster::kSexColumn - roster::kIdColumn).toText().trimmed();
    // A cell that is empty or holds anything else gives no sex to compare. A number that yields no
    // birth data is passed over below as well, since checkIdNumbers is the one to report faulty
    // numbers.
    if (typed != QStringLiteral("男") && typed != QStringLiteral("女")) continue;
    const auto birth = text::birthDataFromId(cleanedId(rows[i].at(0).toText()), numerals);
    if (birth && birth->sex != typed) differing.push_back(span.first + static_cast<int>(i));
  }
  if (differing.empty()) return std::nullopt;
  return kinded(Refusal{namedRows(students, differing) +
                        QStringLiteral("的性别(F列)与身份证号码第17位不符(第17位单数为男,双数为女)。"
                                       "证书按身份证号码印性别:请核对这些学生的性别和身份证号码后重试!")},
                QStringLiteral("sexDiffers"), differing);
}

office::CellBlock idNumbersOf(const office::Worksheet& students, RowSpan span) {
  if (span.last < span.first) return {};
  return students.values(roster::range(roster::kIdColumn, span.first, span.last));
}

// Needs the values as typed. normaliseIdNumbers makes text of every cell, after which a number
// cell could no longer be told from a typed one.
Check checkIdKinds(const office::Worksheet& students, RowSpan span, const office::CellBlock& ids) {
  const auto rows = idRowsWhere(span, ids, [](const office::CellValue& id) { return id.isNumber(); });
  if (rows.empty()) return std::nullopt;
  return kinded(
      Refusal{namedRows(students, rows) +
              QStringLiteral("身份证号码是以数字保存的,最后几位已经丢失,无法使用。请把“附件”表的B列设置为文本格式,"
                             "重新输入这些身份证号码后再试!")},
      QStringLiteral("idAsNumber"), rows);
}

office::CellBlock normaliseIdNumbers(office::Worksheet& students, RowSpan span, office::CellBlock values) {
  if (span.last < span.first) return values;
  std::vector<bool> changed(values.size(), false);
  for (size_t i = 0; i < values.size(); ++i) {
    // An entry of two letters followed by an 18-character number loses the letters if cleanedId
    // left them. A 19-digit entry would lose a digit, so it stays whole for checkIdNumbers to
    // judge. Up to 18 characters nothing is cut, and the range searched for digits is empty.
    const QString id = cleanedId(values[i].at(0).toText());
    // What the cut drops must be no digit: a digit typed once too often would shift
    // the whole number and still leave 18 characters.
    const bool digitCutOff = std::any_of(id.cbegin(), id.cend() - std::min<qsizetype>(id.size(), kIdLength),
                                         [](QChar c) { return c.isDigit(); });
    const auto normalised = office::CellValue::ofText(digitCutOff ? id : id.right(kIdLength));
    changed[i] = normalised != values[i].at(0);
    values[i].at(0) = normalised;
  }
  // A formula that already gives the number (=身份证!A2) stays a formula.
  writeChangedRows(students, roster::kIdColumn, roster::kIdColumn, span.first, values, changed);
  return values;
}

Refusal badIdRefusal(const office::Worksheet& students, const std::vector<int>& rows) {
  return kinded(Refusal{namedRows(students, rows) + QStringLiteral("身份证号码有误,无法转换出生日期和性别,请先检查!")},
                QStringLiteral("badIds"), rows);
}

Findings checkIdNumbers(const office::Worksheet& students, RowSpan span, const office::CellBlock& ids) {
  // idProblem gives one result for a number, so a text cell falls under at most one of the three
  // findings. A cell that is not text would fall under all three, so ids should come from
  // normaliseIdNumbers, which builds every cell as text.
  auto rowsWith = [&](IdProblem problem) {
    return idRowsWhere(span, ids,
                       [&](const office::CellValue& id) { return !id.isText() || idProblem(id.text) == problem; });
  };
  Findings found;
  if (const auto rows = rowsWith(IdProblem::Form); !rows.empty()) found.push_back(badIdRefusal(students, rows));
  if (const auto rows = rowsWith(IdProblem::BirthDate); !rows.empty()) {
    found.push_back(
        kinded(Refusal{namedRows(students, rows) +
                       QStringLiteral("身份证号码中的出生日期(第7至14位)不是真实的日期,可能输错了数字。请核对后重试!")},
               QStringLiteral("idBirthDate"), rows));
  }
  if (const auto rows = rowsWith(IdProblem::CheckCharacter); !rows.empty()) {
    found.push_back(
        kinded(Refusal{namedRows(students, rows) +
                       QStringLiteral("身份证号码的校验码(第18位)与前17位对不上,可能输错或颠倒了数字。请核对后重试!")},
               QStringLiteral("idCheckCharacter"), rows));
  }
  return found;
}

namespace {

// Sort keys are numbers, or none of them is: a row whose key is empty or text among
// numbers sorts to the bottom, where it forms a class of its own that no tick reaches.
Check checkSortKeys(const office::Worksheet& students, int lastRow) {
  // The block begins with the header, whose text the message quotes, so both searches start at
  // position 1. Keys 1, 2, empty, 4 below the header name row 4. This has to run before the sort,
  // because the rows are reported without being traced back to the file.
  const office::CellBlock keys = students.values(roster::range(roster::kSortKeyColumn, roster::kHeaderRow, lastRow));
  const bool anyNumber =
      std::any_of(keys.begin() + 1, keys.end(), [](const auto& row) { return row.at(0).isNumber(); });
  if (!anyNumber) return std::nullopt;
  std::vector<int> rows;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (!keys[i].at(0).isNumber()) rows.push_back(roster::kHeaderRow + static_cast<int>(i));
  }
  if (rows.empty()) return std::nullopt;
  return kinded(Refusal{namedRows(students, rows) +
                        QStringLiteral("的“%1”(D列,排序用)是空的或不是数字,而其他学生的是数字:排序会把他们排到最后,"
                                       "不属于任何班级。请填上数字后重试!")
                            .arg(keys.front().at(0).toText().trimmed())},
                QStringLiteral("sortKeys"), rows);
}

// The table the sort moves: every column that holds anything, at least A to E, so that
// the teacher's own columns stay with their students, an empty column between or not.
int sortedWidth(const office::Worksheet& students) {
  return std::max(students.lastFilledColumn(), roster::kLastSortedColumn);
}

// Each class in one run of rows: a class value (as shown) met again further down means
// rows that the sort did not bring together, or one class written as a number here and
// as text there; either way a ticked class would print short.
Check checkClassRuns(const office::CellBlock& classes, const office::CellBlock& sorted,
                     const office::CellBlock& inFile) {
  QMap<QString, int> runStarts;  // shown class value -> first row of its first run
  for (size_t i = 0; i < classes.size(); ++i) {
    const auto& value = classes[i].at(0);
    // Only the first row of a run is examined. Classes 1, 1, 2, 1 from row 2 on start runs at rows
    // 2, 4 and 5, and the run at row 5 finds "1" already in the map, so rows 2 and 5 are reported.
    // The first class found apart ends the search.
    if (i > 0 && sameValue(value, classes[i - 1].at(0))) continue;
    const int row = roster::kFirstStudentRow + static_cast<int>(i);
    const QString shown = value.toText();
    if (!runStarts.contains(shown)) {
      runStarts.insert(shown, row);
      continue;
    }
    return kinded(
        Refusal{classRows({runStarts.value(shown), row}, sorted, inFile) +
                QStringLiteral("是同一个班级,但没有排在一起(中间隔着其他班级,或班级编号一处是数字、一处是文本),"
                               "这个班级会打印不全。请让同班学生排在一起、班级编号写法一致后重试!")},
        QStringLiteral("classApart"),
        {fileRowOf(runStarts.value(shown), sorted, inFile), fileRowOf(row, sorted, inFile)});
  }
  return std::nullopt;
}

// Whether another row of the column holds the row's class.
bool classHasOthers(const office::CellBlock& classes, size_t row) {
  for (size_t other = 0; other < classes.size(); ++other) {
    if (other != row && sameValue(classes[other].at(0), classes[row].at(0))) return true;
  }
  return false;
}

Refusal strayStudentRefusal(int sortedRow, const office::CellValue& among, const office::CellBlock& sorted,
                            const office::CellBlock& inFile) {
  const auto& cells = sorted.at(index(sortedRow));
  return kinded(Refusal{QStringLiteral("第%1行%2的班级是%3,但排序号(D列“%4”)把他排进了%5班的学生中间,可能输错了排序号。"
                                       "程序不会改动他的班级。请核对他的排序号和班级后重试!")
                            .arg(fileRowOf(sortedRow, sorted, inFile))
                            .arg(cells.at(roster::kNameColumn - 1).toText().trimmed(),
                                 cells.at(roster::kClassColumn - 1).toText(),
                                 cells.at(roster::kSortKeyColumn - 1).toText(), among.toText())},
                QStringLiteral("strayStudent"), {fileRowOf(sortedRow, sorted, inFile)});
}

}  // namespace

void sortStudents(office::Worksheet& students, int lastRow) {
  // With fewer than two students there is nothing to sort.
  if (lastRow < roster::kFirstStudentRow + 1) return;
  // The sort key is passed as its offset from the first column of the block, not as a sheet
  // column: D within a block from A is 3.
  students.sortRowsByColumn(roster::block(roster::kClassColumn, sortedWidth(students), roster::kHeaderRow, lastRow),
                            roster::kSortKeyColumn - roster::kClassColumn);
}

Check checkClassNumbers(office::Worksheet& students, int lastRow, const office::CellBlock& inFile) {
  // As sorted, before any repair: the rows named are found in the file by their content.
  const office::CellBlock sorted = students.values(sortedBlock(lastRow));
  office::CellBlock classes = students.values(roster::range(roster::kClassColumn, roster::kFirstStudentRow, lastRow));
  // a(row) as the walk sees it: corrections made at one row count for the next. The
  // walk looks at rows 3 to lastRow - 1, each with its two neighbours.
  auto a = [&](int row) -> office::CellValue& { return classes[index(row)].at(0); };
  const office::CellBlock asRead = classes;
  // Classes 1, 1, 2, 1 turn into 1, 1, 1, 1 if no other student is in class 2, and are refused as
  // a stray if one is. 1, 2, 3 is refused, so a class of one student passes as the first or last
  // row but not between two different classes. The first and the last row are never changed
  // themselves.
  for (int i = roster::kFirstStudentRow + 1; i <= lastRow - 1; ++i) {
    if (sameValue(a(i - 1), a(i + 1)) && !sameValue(a(i), a(i + 1))) {
      // A class that other students are in is the student's own: the sort put him among
      // another class, by a mistyped sort key. Repaired, he would print with that class.
      if (classHasOthers(asRead, index(i))) return strayStudentRefusal(i, a(i + 1), sorted, inFile);
      a(i) = a(i + 1);
      // The repair goes to the sheet and to classes, but not to sorted. checkClassRuns below
      // therefore judges the repaired values while the rows are still found by their content
      // before the repair.
      students.setValues(roster::cell(roster::kClassColumn, i), {{a(i)}});
    } else if (!sameValue(a(i), a(i - 1)) && !sameValue(a(i + 1), a(i)) && !sameValue(a(i + 1), a(i - 1))) {
      return kinded(Refusal{classRows({i - 1, i, i + 1}, sorted, inFile) + QStringLiteral("班级编号互不相同请先检查!")},
                    QStringLiteral("classNumbersMixed"),
                    {fileRowOf(i - 1, sorted, inFile), fileRowOf(i, sorted, inFile), fileRowOf(i + 1, sorted, inFile)});
    }
  }
  return checkClassRuns(classes, sorted, inFile);
}

Findings checkRoster(office::Worksheet& students, int lastRow, const text::DayNumeralTable& numerals) {
  const RowSpan all{roster::kFirstStudentRow, lastRow};
  Findings found;
  // The identity numbers are read once as typed and kept as normalised.
  const office::CellBlock typed = idNumbersOf(students, all);
  // typed is checked for number cells first; from the next step on, the checks work with the
  // normalised text.
  note(found, checkIdKinds(students, all, typed));
  const office::CellBlock ids = normaliseIdNumbers(students, all, typed);
  note(found, checkIdNumbers(students, all, ids));
  note(found, checkDuplicateIds(students, all, ids));
  note(found, checkTeacherSex(students, all, numerals));
  note(found, checkSortKeys(students, lastRow));
  // Taken after the identity numbers were rewritten and before the sort. Column B is part of the
  // content compared, so an earlier reading would not match the sorted rows, and a later one would
  // no longer show the file's order.
  const office::CellBlock inFile = students.values(sortedBlock(lastRow));
  sortStudents(students, lastRow);
  note(found, checkClassNumbers(students, lastRow, inFile));
  return found;
}

Check checkHeaderRow(const office::Worksheet& students) {
  const office::CellBlock row = students.values(roster::block(1, roster::kMergeColumns, 2, 2));
  // Anything but a fault of form counts as an identity number here: a student whose number has a
  // wrong birth date or check character is still a student, and checkIdNumbers reports the fault.
  const bool idInB2 = idProblem(cleanedId(row.at(0).at(roster::kIdColumn - 1).toText())) != IdProblem::Form;
  const bool holdsHeaders = std::any_of(row.at(0).begin(), row.at(0).end(), [](const office::CellValue& cell) {
    return std::any_of(knownColumns().begin(), knownColumns().end(),
                       [&](const KnownColumn& known) { return known.headers.contains(cell.toText().trimmed()); });
  });
  if (idInB2 || !holdsHeaders) return std::nullopt;
  QStringList shown;
  for (const auto& cell : row.at(0)) shown << cell.toText().trimmed();
  return kinded(Refusal{QStringLiteral("“附件”表的第2行(%1)不是学生,看起来是表头:表头上方可能插入了标题行。"
                                       "第1行必须是表头,学生从第2行开始,请删除表头上方的行后重试!")
                            .arg(shown.join(QStringLiteral("、")))},
                QStringLiteral("headerRowNotStudent"), {roster::kFirstStudentRow});
}

std::vector<RowSpan> addedStudents(const office::Worksheet& students, int lastRow) {
  std::vector<RowSpan> spans;
  const office::CellBlock derived =
      students.values(roster::block(roster::kSexColumn, roster::kDayColumn, roster::kFirstStudentRow, lastRow));
  for (int row = roster::kFirstStudentRow; row <= lastRow; ++row) {
    if (!emptyRow(derived.at(index(row)))) continue;
    // Neighbouring rows join into one span, so that each span can be read and written as one
    // block: empty rows 5, 6 and 9 give the spans 5 to 6 and 9 to 9.
    if (!spans.empty() && spans.back().last == row - 1) {
      spans.back().last = row;
    } else {
      spans.push_back({row, row});
    }
  }
  return spans;
}

Findings checkPreparedRoster(office::Worksheet& students, int lastRow, const std::vector<RowSpan>& added) {
  // Read before any number is rewritten. An added row that then matches nothing here keeps its own
  // number through the fallback in fileRowOf, which is right because nothing is sorted in this
  // function.
  const office::CellBlock inFile = students.values(sortedBlock(lastRow));
  Findings found;
  const RowSpan all{roster::kFirstStudentRow, lastRow};
  if (added.empty()) {
    note(found, checkDuplicateIds(students, all, idNumbersOf(students, all)));
    // Nothing was sorted, so the same block serves as sorted and as inFile, and fileRowOf returns
    // each row's own number.
    note(found, checkClassRuns(students.values(roster::range(roster::kClassColumn, roster::kFirstStudentRow, lastRow)),
                               inFile, inFile));
    return found;
  }
  for (const RowSpan& span : added) {
    const office::CellBlock typed = idNumbersOf(students, span);
    note(found, checkIdKinds(students, span, typed));
    note(found, checkIdNumbers(students, span, normaliseIdNumbers(students, span, typed)));
  }
  // The numbers are read again for the whole roster after the added ones were normalised, so that
  // an added student is also compared with those already prepared.
  note(found, checkDuplicateIds(students, all, idNumbersOf(students, all)));
  note(found, checkClassNumbers(students, lastRow, inFile));
  return found;
}

}  // namespace generation
