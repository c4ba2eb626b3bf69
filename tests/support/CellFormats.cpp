/*
 * Reads a workbook through the office's own interfaces into plain strings, so that two states of a
 * file can be compared without knowing the types behind them. workbookLook loads the file and
 * fills one SheetLook per sheet from its cells, its mixed-font text and its rows and columns.
 * differences turns two such looks into lines of text, and madeByTheEnginesExport parses those
 * lines again, so the wording of the one and the pattern of the other must change together.
 * addRosterSheets is separate: it writes sheets into a workbook and saves it.
 */
#include "tests/support/CellFormats.h"

#include <QRegularExpression>
#include <cmath>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUniqueCellFormatRangesSupplier.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <stdexcept>

#include "office/libreoffice/LoEngine.h"
#include "office/libreoffice/LoSpreadsheet.h"
#include "tests/support/Rosters.h"
#include "tests/support/TestEngine.h"

namespace testsupport {

namespace {

using namespace office::lo;

const Instance& instance() { return linkedEngine().instance(); }

// Turns a property value into text by trying one type after another until an extraction succeeds.
// Whole numbers widen to double, so they need no case of their own; a yes/no value does not, and
// falls through to the flag. A type that fits none of the cases gives its type name. formats is
// used just for "NumberFormat", so callers reading other properties may pass an empty reference.
QString text(const Any& value, const Reference<css::util::XNumberFormats>& formats, const OUString& name) {
  if (name == "NumberFormat") {
    // The value is just a key into this document's format table, and another file may hold the
    // same format under another key. The format string is what can be compared between files.
    sal_Int32 key = 0;
    value >>= key;
    OUString format;
    formats->getByKey(key)->getPropertyValue(OUString("FormatString")) >>= format;
    return fromUno(format);
  }
  css::table::BorderLine2 line;
  // Width and colour, so a line of no width and colour 0 reads "0/0"; madeByTheEnginesExport
  // relies on that form.
  if (value >>= line) return QStringLiteral("%1/%2").arg(line.LineWidth).arg(line.Color);
  OUString string;
  if (value >>= string) return fromUno(string);
  double number = 0;
  if (value >>= number) return QString::number(number);
  bool flag = false;
  if (value >>= flag) return flag ? QStringLiteral("yes") : QStringLiteral("no");
  // Enumerations are 32-bit values.
  if (value.getValueTypeClass() == css::uno::TypeClass_ENUM) {
    return QString::number(*static_cast<const sal_Int32*>(value.getValue()));
  }
  return fromUno(value.getValueTypeName());
}

Sequence<OUString> names(std::initializer_list<const char*> ascii) {
  Sequence<OUString> result(static_cast<sal_Int32>(ascii.size()));
  sal_Int32 i = 0;
  for (const char* name : ascii) result.getArray()[i++] = OUString::createFromAscii(name);
  return result;
}

const Sequence<OUString>& cellProperties() {
  // The order fixes the order of the parts in a cell's format text, as the values come back in the
  // order of the names.
  static const Sequence<OUString> properties =
      names({"CharFontName", "CharHeight", "CharWeight", "CharColor", "CellBackColor", "NumberFormat", "HoriJustify",
             "VertJustify", "IsTextWrapped", "TopBorder", "BottomBorder", "LeftBorder", "RightBorder"});
  return properties;
}

css::table::CellRangeAddress usedArea(const Reference<css::sheet::XSpreadsheet>& sheet) {
  Reference<css::sheet::XUsedAreaCursor> cursor(sheet->createCursor(), UNO_QUERY_THROW);
  // The first move collapses the cursor to the start of the used area, and the second, with true,
  // stretches it to the end instead of moving it there.
  cursor->gotoStartOfUsedArea(false);
  cursor->gotoEndOfUsedArea(true);
  return Reference<css::sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress();
}

// Works by groups of equally formatted ranges rather than by cell: the properties are read once
// per group and the resulting text is stored for each filled cell in it. This avoids a call into
// the office for every cell's properties.
void lookAtCells(const Reference<css::sheet::XSpreadsheet>& sheet, const css::table::CellRangeAddress& area,
                 const Reference<css::util::XNumberFormats>& formats, SheetLook& look) {
  auto unique =
      Reference<css::sheet::XUniqueCellFormatRangesSupplier>(sheet, UNO_QUERY_THROW)->getUniqueCellFormatRanges();
  for (sal_Int32 i = 0; i < unique->getCount(); ++i) {
    Reference<css::sheet::XSheetCellRanges> ranges(unique->getByIndex(i), UNO_QUERY_THROW);
    const auto values =
        Reference<css::beans::XMultiPropertySet>(ranges, UNO_QUERY_THROW)->getPropertyValues(cellProperties());
    QStringList parts;
    for (sal_Int32 p = 0; p < values.getLength(); ++p) parts << text(values[p], formats, cellProperties()[p]);
    const QString format = parts.join(QLatin1Char(' '));
    // Only cells that hold something: what an empty cell's format becomes in a saved
    // file is the engine's export, not ours.
    auto filled = Reference<css::sheet::XCellRangesQuery>(ranges, UNO_QUERY_THROW)
                      ->queryContentCells(css::sheet::CellFlags::VALUE | css::sheet::CellFlags::DATETIME |
                                          css::sheet::CellFlags::STRING | css::sheet::CellFlags::FORMULA);
    for (const auto& range : filled->getRangeAddresses()) {
      // Ranges are clipped to the end of the used area, so a range that reaches further adds no
      // entries beyond it.
      for (sal_Int32 r = range.StartRow; r <= std::min(range.EndRow, area.EndRow); ++r) {
        for (sal_Int32 c = range.StartColumn; c <= std::min(range.EndColumn, area.EndColumn); ++c) {
          look.cells[{r, c}] = format;
        }
      }
    }
  }
}

// Walks cells, then paragraphs, then portions of text, and writes each portion as text|font. A
// cell with 姓名 in one font and 表 in another becomes "姓名|宋体;表|黑体". Paragraph ends leave no mark of
// their own in the result.
void lookAtRuns(const Reference<css::sheet::XSpreadsheet>& sheet, SheetLook& look) {
  auto formatted = Reference<css::sheet::XCellRangesQuery>(sheet, UNO_QUERY_THROW)
                       ->queryContentCells(css::sheet::CellFlags::FORMATTED);
  auto cells = formatted->getCells()->createEnumeration();
  while (cells->hasMoreElements()) {
    Reference<css::sheet::XCellAddressable> cell(cells->nextElement(), UNO_QUERY_THROW);
    QStringList runs;
    auto paragraphs = Reference<css::container::XEnumerationAccess>(cell, UNO_QUERY_THROW)->createEnumeration();
    while (paragraphs->hasMoreElements()) {
      auto portions = Reference<css::container::XEnumerationAccess>(paragraphs->nextElement(), UNO_QUERY_THROW)
                          ->createEnumeration();
      while (portions->hasMoreElements()) {
        Reference<css::text::XTextRange> portion(portions->nextElement(), UNO_QUERY_THROW);
        OUString font;
        Reference<css::beans::XPropertySet>(portion, UNO_QUERY_THROW)->getPropertyValue(OUString("CharFontName")) >>=
            font;
        runs << fromUno(portion->getString()) + QLatin1Char('|') + fromUno(font);
      }
    }
    const auto address = cell->getCellAddress();
    look.runs[{address.Row, address.Column}] = runs.join(QLatin1Char(';'));
  }
}

void lookAtRowsAndColumns(const Reference<css::sheet::XSpreadsheet>& sheet, const css::table::CellRangeAddress& area,
                          SheetLook& look) {
  Reference<css::table::XColumnRowRange> lines(sheet, UNO_QUERY_THROW);
  auto rows = lines->getRows();
  // Counts from the sheet's first row, not from the start of the used area, so that the index in
  // look.rows is the row number. The columns below follow the same rule.
  for (sal_Int32 r = 0; r <= area.EndRow; ++r) {
    const auto values = Reference<css::beans::XMultiPropertySet>(rows->getByIndex(r), UNO_QUERY_THROW)
                            ->getPropertyValues(names({"Height", "OptimalHeight"}));
    // Height first, then whether it is automatic, as in "450 yes"; the row case of
    // madeByTheEnginesExport takes the part before the space as the height.
    look.rows.push_back(text(values[0], {}, {}) + QLatin1Char(' ') + text(values[1], {}, {}));
  }
  auto columns = lines->getColumns();
  for (sal_Int32 c = 0; c <= area.EndColumn; ++c) {
    Reference<css::beans::XPropertySet> column(columns->getByIndex(c), UNO_QUERY_THROW);
    look.columns.push_back(text(column->getPropertyValue(OUString("Width")), {}, {}));
  }
}

// setDataArray takes numbers as double and the rest as strings, so a cell value has to become one
// of the two.
Any toAny(const office::CellValue& value) {
  if (value.isNumber()) return Any(value.number);
  return Any(toUno(value.text));
}

}  // namespace

WorkbookLook workbookLook(const QString& path) {
  const LoadedDocument document = instance().load(path);
  WorkbookLook look;
  guarded(75, QStringLiteral("look at %1").arg(path), [&] {
    auto formats = Reference<css::util::XNumberFormatsSupplier>(document.get(), UNO_QUERY_THROW)->getNumberFormats();
    Reference<css::container::XIndexAccess> sheets(
        Reference<css::sheet::XSpreadsheetDocument>(document.get(), UNO_QUERY_THROW)->getSheets(), UNO_QUERY_THROW);
    for (sal_Int32 s = 0; s < sheets->getCount(); ++s) {
      Reference<css::sheet::XSpreadsheet> sheet(sheets->getByIndex(s), UNO_QUERY_THROW);
      // The entry is created here even if the sheet turns out to hold nothing, so an empty sheet
      // still counts as present in differences.
      SheetLook& sheetLook = look[fromUno(Reference<css::container::XNamed>(sheet, UNO_QUERY_THROW)->getName())];
      const auto area = usedArea(sheet);
      lookAtCells(sheet, area, formats, sheetLook);
      lookAtRuns(sheet, sheetLook);
      lookAtRowsAndColumns(sheet, area, sheetLook);
    }
  });
  return look;
}

// One-sided: it goes through what before holds, so sheets, cells, rows or columns found just in
// after are not reported. Lines past limit are dropped without a sign, so a list of exactly limit
// lines may be incomplete.
QStringList differences(const WorkbookLook& before, const WorkbookLook& after, int limit) {
  QStringList found;
  auto note = [&](const QString& line) {
    if (found.size() < limit) found << line;
  };
  for (const auto& [name, sheet] : before) {
    const auto other = after.find(name);
    if (other == after.end()) {
      note(name + QStringLiteral(": gone"));
      continue;
    }
    auto compare = [&](const auto& mine, const auto& theirs, const char* what) {
      for (const auto& [cell, value] : mine) {
        const auto there = theirs.find(cell);
        // A cell that after lacks is reported as changed to "(none)", a word the runs case of
        // madeByTheEnginesExport looks for.
        const QString now = there == theirs.end() ? QStringLiteral("(none)") : there->second;
        if (now != value) {
          // Positions are stored from 0 and shown from 1, so {2, 1} is written R3C2. The last
          // three texts go in with one arg call, so a percent sign inside a number format is not
          // taken for a place marker.
          note(QStringLiteral("%1!R%2C%3 %4: %5 -> %6")
                   .arg(name)
                   .arg(cell.first + 1)
                   .arg(cell.second + 1)
                   .arg(QString::fromLatin1(what), value, now));
        }
      }
    };
    compare(sheet.cells, other->second.cells, "format");
    compare(sheet.runs, other->second.runs, "runs");
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
      const QString now = r < other->second.rows.size() ? other->second.rows[r] : QStringLiteral("(none)");
      if (now != sheet.rows[r])
        note(QStringLiteral("%1!row %2: %3 -> %4").arg(name).arg(r + 1).arg(sheet.rows[r], now));
    }
    for (size_t c = 0; c < sheet.columns.size(); ++c) {
      const QString now = c < other->second.columns.size() ? other->second.columns[c] : QStringLiteral("(none)");
      if (now != sheet.columns[c]) {
        note(QStringLiteral("%1!column %2: %3 -> %4").arg(name).arg(c + 1).arg(sheet.columns[c], now));
      }
    }
  }
  return found;
}

bool madeByTheEnginesExport(const QString& difference) {
  // Captures the place, an optional word after it, and the two values. "S!R3C2 format: a -> b"
  // gives R3C2 and format, while "S!row 3: a -> b" gives row and 3. A line such as "S: gone" has
  // no exclamation mark, does not match, and so counts as a real difference.
  static const QRegularExpression line(QStringLiteral("^[^!]*!(\\S+)(?: (\\w+))?: (.*) -> (.*)$"));
  const auto match = line.match(difference);
  if (!match.hasMatch()) return false;
  const QString where = match.captured(1);
  QString was = match.captured(3);
  QString now = match.captured(4);
  if (match.captured(2) == QStringLiteral("format")) {
    // A literal written quoted or escaped is the same literal: M"月" is M\月.
    static const QRegularExpression quoted(QStringLiteral("\"(.)\""));
    // The replacement text is a backslash followed by the reference \1, so "月" in quotes becomes
    // \月 on both sides.
    was.replace(quoted, QStringLiteral("\\\\1"));
    now.replace(quoted, QStringLiteral("\\\\1"));
    // Just the new value is shortened: "0;; " becomes "0; " and then equals an old value written
    // without the extra section.
    now.replace(QStringLiteral(";; "), QStringLiteral("; "));
    const QStringList a = was.split(' '), b = now.split(' ');
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
      // Parts are compared by position, which is why the counts had to agree first. The one change
      // let through is from no border to a line of colour 0: "0/0" to "18/0" passes, "0/0" to
      // "18/255" does not.
      if (a[i] != b[i] && !(a[i] == QStringLiteral("0/0") && b[i].endsWith(QStringLiteral("/0")))) return false;
    }
    return true;
  }
  if (match.captured(2) == QStringLiteral("runs")) {
    // Matches a run whose text is blank, together with its font. With such runs removed and the
    // other texts joined, "姓名|宋体;  |黑体;表|宋体" and "姓名表|宋体" both come out as 姓名表.
    static const QRegularExpression blankRun(QStringLiteral("(^|;)\\s+\\|[^;]*"));
    auto text = [](QString runs) {
      runs.remove(blankRun);
      QStringList texts;
      for (const QString& run : runs.split(';', Qt::SkipEmptyParts)) texts << run.section('|', 0, 0);
      return texts.join(QString());
    };
    return now == QStringLiteral("(none)") || text(was) == text(now);
  }
  // A column that is gone reads "(none)", which converts to 0, so it is accepted just for a width
  // of at most 5.
  if (where == QStringLiteral("column")) return std::abs(was.toInt() - now.toInt()) <= 5;
  // "450 yes" to "450 no" passes because the heights agree; "450 yes" to "480 yes" does not.
  if (where == QStringLiteral("row")) return was.section(' ', 0, 0) == now.section(' ', 0, 0);
  return false;
}

void addRosterSheets(const QString& path) {
  const LoadedDocument document = instance().load(path);
  guarded(75, QStringLiteral("add roster sheets to %1").arg(path), [&] {
    auto sheets = Reference<css::sheet::XSpreadsheetDocument>(document.get(), UNO_QUERY_THROW)->getSheets();
    Reference<css::container::XIndexAccess> indexed(sheets, UNO_QUERY_THROW);
    for (const auto& source : rosterBook(classesOfSizes({3, 4}), {tick, tick})) {
      // A sheet of that name already in the workbook is left as it is, contents included.
      if (sheets->hasByName(toUno(source.name))) continue;
      // The count is read anew for each sheet, so each goes behind the last one, including those
      // just added.
      sheets->insertNewByName(toUno(source.name), static_cast<sal_Int16>(indexed->getCount()));
      Reference<css::sheet::XSpreadsheet> sheet(sheets->getByName(toUno(source.name)), UNO_QUERY_THROW);
      for (size_t r = 0; r < source.rows.size(); ++r) {
        const auto& cells = source.rows[r];
        if (cells.empty()) continue;
        Sequence<Any> row(static_cast<sal_Int32>(cells.size()));
        for (size_t c = 0; c < cells.size(); ++c) row.getArray()[c] = toAny(cells[c]);
        const auto y = static_cast<sal_Int32>(r);
        // Written row by row because setDataArray wants data of exactly the range's size, and this
        // way each row may have its own length. Empty rows are skipped above, as their range would
        // end at column -1.
        Reference<css::sheet::XCellRangeData>(
            sheet->getCellRangeByPosition(0, y, static_cast<sal_Int32>(cells.size()) - 1, y), UNO_QUERY_THROW)
            ->setDataArray(Sequence<Sequence<Any>>(&row, 1));
      }
    }
  });
  saveWorkbook(instance(), document.get(), path);
}

}  // namespace testsupport
