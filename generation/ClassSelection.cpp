/*
 * Turns the teacher's marks in "统计表" into a yes or no for each class of the roster, or into
 * findings that say why that cannot be told. readClassSelection copies the cells out of the sheet,
 * with a font or a merged span only where it can matter; tickedCount and ticksOf work on that copy
 * alone. Both go through marksByRow, which judges each mark with markOf and spreads the merged
 * ones. ticksOf matches rows to classes by the label in column B, or by position when no label
 * names a class.
 */
#include "generation/ClassSelection.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <algorithm>

#include "generation/ClassNumbers.h"
#include "generation/Roster.h"

namespace generation {

namespace {

// Rows of "统计表" read from row 3 on: the most classes a roster may have, and room for
// headings and sums among them.
constexpr int kSelectionRows = 200;
constexpr int kRowsNamedInMessage = 3;

const QStringList& tickTexts() {
  static const QStringList ticks{QStringLiteral("√"),   QStringLiteral("✓"), QStringLiteral("✔"),
                                 QStringLiteral("☑"),   QStringLiteral("✅"), QStringLiteral("🗸"),
                                 QStringLiteral("🗹")};
  return ticks;
}

const QStringList& noTexts() {
  static const QStringList no{
      QStringLiteral("×"),  QStringLiteral("✗"),      QStringLiteral("✘"),    QStringLiteral("☐"),
      QStringLiteral("□"),  QStringLiteral("☒"),      QStringLiteral("否"),   QStringLiteral("不"),
      QStringLiteral("无"), QStringLiteral("不打印"), QStringLiteral("不要"), QStringLiteral("no"),
      QStringLiteral("n"),  QStringLiteral("0"),      QStringLiteral("-"),    QStringLiteral("—")};
  return no;
}

// The symbol fonts whose letters draw ticks and crosses, and which letters: Wingdings'
// ü and þ, Wingdings 2's P and R, Symbol's Ö (√), Marlett's a tick; their crosses and
// empty boxes are no. A symbol font's letter may come in the private-use area.
Mark symbolMark(QChar letter, const QString& font) {
  // U+F0FC becomes U+00FC, the ü that Wingdings draws as a tick.
  const char16_t c = letter.unicode() >= 0xF000 ? letter.unicode() - 0xF000 : letter.unicode();
  const QString name = font.toLower();
  auto in = [c](std::u16string_view letters) { return letters.find(c) != std::u16string_view::npos; };
  // Tested before the shorter name, since "wingdings 2" starts with "wingdings" too and would be
  // read by the wrong letters.
  if (name.startsWith(QLatin1String("wingdings 2")))
    return in(u"PR") ? Mark::Tick : in(u"OQST\u00A3") ? Mark::No : Mark::Unclear;
  if (name.startsWith(QLatin1String("wingdings"))) {
    return in(u"\u00FC\u00FE") ? Mark::Tick : in(u"\u00FB\u00FD\u00A8\u006F\u0078") ? Mark::No : Mark::Unclear;
  }
  if (name == QLatin1String("symbol")) return c == 0xD6 ? Mark::Tick : Mark::Unclear;
  if (name == QLatin1String("marlett")) return c == u'a' ? Mark::Tick : c == u'r' ? Mark::No : Mark::Unclear;
  return Mark::Unclear;
}

// Webdings counts as a symbol font though symbolMark knows none of its letters: its "n" comes out
// as Unclear instead of being taken for the plain "n" that means no.
bool isSymbolFont(const QString& font) {
  const QString name = font.toLower();
  return name.startsWith(QLatin1String("wingdings")) || name == QLatin1String("symbol") ||
         name == QLatin1String("marlett") || name.startsWith(QLatin1String("webdings"));
}

// A mark's text without white space and without the variation selector that draws ✔
// as an emoji.
QString markText(const office::CellValue& mark) {
  QString text = mark.toText();
  text.remove(QChar(0xFE0F)).remove(QChar(0xFE0E));
  return text.trimmed();
}

bool looksLikeClassNumber(const QString& shown) {
  return !shown.isEmpty() && std::all_of(shown.begin(), shown.end(), [](QChar c) { return c.isDigit(); });
}

// A class named in column B: its number as shown, also where it is written "3班".
QString labelledClass(const office::CellValue& label) {
  const QString shown = shownClassNumber(label);
  // "3 班" gives "3", while "一班" keeps its 班, since what is left of it is not all digits.
  if (shown.endsWith(QStringLiteral("班")) && looksLikeClassNumber(shown.chopped(1).trimmed())) {
    return shown.chopped(1).trimmed();
  }
  return shown;
}

// Each row's mark, a merged cell's given to every row it spans.
std::vector<std::pair<const SelectionRow*, Mark>> marksByRow(const ClassSelection& selection) {
  std::vector<std::pair<const SelectionRow*, Mark>> marks;
  for (const SelectionRow& row : selection) marks.emplace_back(&row, markOf(row.mark, row.markFont));
  for (size_t i = 0; i < selection.size(); ++i) {
    // A tick at index 4 that spans 3 rows is copied to 5 and 6; a span running past the last row
    // read is cut there.
    for (int spanned = 1; spanned < selection[i].spannedRows && i + spanned < marks.size(); ++spanned) {
      marks[i + spanned].second = marks[i].second;
    }
  }
  return marks;
}

QString rowsNamed(const QStringList& rows) {
  return rows.mid(0, kRowsNamedInMessage).join(QStringLiteral("、")) +
         (rows.size() > kRowsNamedInMessage ? QStringLiteral("等%1处").arg(rows.size()) : QString());
}

Refusal unclearMarks(const QStringList& rows) {
  return kinded(Refusal{QStringLiteral("“统计表”%1的A列既不是“√”也不是空的,看不出是否要打印这些班级。"
                                       "要打印的班级请填“√”,不打印的请清空该格,然后重试!")
                            .arg(rowsNamed(rows))},
                QStringLiteral("unclearTicks"));
}

}  // namespace

Mark markOf(const office::CellValue& mark, const QString& font) {
  const QString text = markText(mark);
  if (text.isEmpty()) return Mark::None;
  if (tickTexts().contains(text)) return Mark::Tick;
  // Ticks are tested first, so a real √ counts in whatever font. The symbol font comes before the
  // plain words because its letters draw something else: "n" means no in an ordinary font but is
  // Unclear in Wingdings, while "o" there is an empty box and means no.
  if (text.size() == 1 && isSymbolFont(font)) return symbolMark(text.at(0), font);
  if (noTexts().contains(text, Qt::CaseInsensitive)) return Mark::No;
  return Mark::Unclear;
}

ClassSelection readClassSelection(const office::Worksheet& sheet) {
  const int first = roster::kFirstSelectionRow;
  const int last = first + kSelectionRows - 1;
  const office::CellBlock cells =
      sheet.values(roster::block(roster::kSelectionColumn, roster::kSelectionColumn + 1, first, last));
  // Asked once for the whole column, so that a sheet without merged cells is spared a lookup per
  // row.
  const bool merged = sheet.hasMergedCells(roster::range(roster::kSelectionColumn, first, last));
  ClassSelection selection;
  for (size_t i = 0; i < cells.size(); ++i) {
    const int row = first + static_cast<int>(i);
    SelectionRow read{row, cells[i].at(0), {}, cells[i].at(1)};
    const QString text = markText(read.mark);
    const QString cell = roster::cell(roster::kSelectionColumn, row);
    // Only a single letter that is no tick as it stands may be a symbol font's.
    if (text.size() == 1 && !tickTexts().contains(text)) read.markFont = sheet.fontName(cell);
    if (merged && !text.isEmpty()) read.spannedRows = sheet.mergedRowsFrom(cell);
    // Empty rows are kept as well: ticksOf may take the k-th entry for the k-th class, so dropping
    // one would shift the rest.
    selection.push_back(std::move(read));
  }
  return selection;
}

// Counts ticked rows, not classes: a ticked row whose label the roster lacks counts too, so the
// number can differ from what ticksOf later finds.
int tickedCount(const ClassSelection& selection) {
  int ticked = 0;
  for (const auto& [row, mark] : marksByRow(selection)) ticked += mark == Mark::Tick ? 1 : 0;
  return ticked;
}

TickReading ticksOf(const ClassSelection& selection, const std::vector<office::CellValue>& classNumbers) {
  TickReading reading{Ticks(classNumbers.size(), false), {}};
  QMap<QString, int> ordinals;  // shown class number -> index of its class
  for (size_t k = 0; k < classNumbers.size(); ++k)
    ordinals.insert(shownClassNumber(classNumbers[k]), static_cast<int>(k));
  const auto marks = marksByRow(selection);
  // One matching label is enough to switch to matching by name. With classes 101 and 102 and only
  // "101班" listed and ticked, ticks becomes {true, false} and 102 is reported as not listed.
  const bool listed = std::any_of(marks.begin(), marks.end(), [&](const auto& mark) {
    return ordinals.contains(labelledClass(mark.first->label));
  });
  QStringList unclear;
  if (listed) {
    QStringList unknown;
    QSet<int> named;
    for (const auto& [row, mark] : marks) {
      const QString label = labelledClass(row->label);
      const auto ordinal = ordinals.find(label);
      if (ordinal == ordinals.end()) {
        // A label that is not all digits, such as a heading or an empty cell, is passed over
        // together with its mark, even an unclear one.
        if (looksLikeClassNumber(label)) unknown << QStringLiteral("第%1行(班级%2)").arg(row->row).arg(label);
        continue;
      }
      // Being named is what counts here, ticked or not. When two rows name one class, a tick in
      // either is enough, as nothing sets it back to false.
      named.insert(*ordinal);
      if (mark == Mark::Tick) reading.ticks[static_cast<size_t>(*ordinal)] = true;
      if (mark == Mark::Unclear) unclear << QStringLiteral("第%1行(班级%2)").arg(row->row).arg(label);
    }
    if (!unknown.isEmpty()) {
      reading.findings.push_back(
          kinded(Refusal{QStringLiteral("“统计表”%1列出的班级在“附件”表中没有学生。"
                                        "请核对“统计表”B列的班级编号与“附件”表A列是否一致后重试!")
                             .arg(rowsNamed(unknown))},
                 QStringLiteral("unknownClasses")));
    }
    QStringList missing;
    for (size_t k = 0; k < classNumbers.size(); ++k) {
      if (!named.contains(static_cast<int>(k))) missing << shownClassNumber(classNumbers[k]);
    }
    if (!missing.isEmpty()) {
      reading.findings.push_back(
          kinded(Refusal{QStringLiteral("“附件”表中的班级%1没有列在“统计表”的B列中,无法知道是否要打印它。"
                                        "请在“统计表”中为它加一行(B列填班级编号,要打印就在A列填“√”)后重试!")
                             .arg(missing.join(QStringLiteral("、")))},
                 QStringLiteral("classesNotListed")));
    }
  } else {
    // Rows beyond the last class are ignored, marks and all; a class beyond the last row read
    // stays unticked.
    for (size_t k = 0; k < classNumbers.size() && k < marks.size(); ++k) {
      if (marks[k].second == Mark::Tick) reading.ticks[k] = true;
      if (marks[k].second == Mark::Unclear) unclear << QStringLiteral("第%1行").arg(marks[k].first->row);
    }
  }
  if (!unclear.isEmpty()) reading.findings.push_back(unclearMarks(unclear));
  // Told only when nothing else was found, since an unclear mark or a wrong label may be the very
  // reason that no tick counted.
  if (reading.findings.empty() && std::none_of(reading.ticks.begin(), reading.ticks.end(), [](bool t) { return t; })) {
    reading.findings.push_back(
        kinded(Refusal{QStringLiteral("“统计表”中没有勾选任何班级,不会生成证书,名单也没有改动。"
                                      "请在要打印的班级那一行的A列填上“√”(从第3行起,一个班级一行)后重试!")},
               QStringLiteral("noTicks")));
  }
  return reading;
}

}  // namespace generation
