#include "generation/CertificateProof.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

#include "generation/TemplatePreparation.h"

namespace generation {

namespace {

using office::pdf::PrintedCharacter;
using office::pdf::PrintedPage;

// A text as characters that print: one code point each, white space and control
// characters left out, since a page draws neither.
QStringList printedCharacters(const QString& text) {
  QStringList characters;
  for (const char32_t codePoint : text.toUcs4()) {
    const QString character = QString::fromUcs4(&codePoint, 1);
    if (character.front().isSpace() || character.front().category() == QChar::Other_Control) continue;
    characters << character;
  }
  return characters;
}

// A line a box prints: what the template shows there (its placeholders as written),
// and what a record's certificate shows instead.
struct BoxLine {
  int box = 0;
  QString written;
  QStringList template_;
  QStringList expected;
  // The names of the placeholders on the line, for the teacher: 姓名, or 出生年、出生月.
  QString fields;
  // A line whose ends the value decides: one it fills alone, where the box's words
  // around the placeholder go, or a value with white space at an end. Its place along
  // the line is no longer the placeholder's.
  bool anchoredByValue = false;
  // A value of several lines: the box lays them out as they come.
  bool placedByValue = false;
};

// Each line of box i as record r prints it: a box that is one placeholder becomes its
// value; in any other box each placeholder of a field becomes its value among the words.
std::vector<BoxLine> linesOf(int box, const QString& text, int record, const PlaceholderValue& valueOf) {
  std::vector<BoxLine> lines;
  if (const auto name = placeholderName(text)) {
    if (const auto value = valueOf(record, *name)) {
      const QStringList parts = value->split(QLatin1Char('\n'));
      for (const QString& part : parts) {
        lines.push_back({box, text.trimmed(), printedCharacters(text), printedCharacters(part), *name,
                         text != text.trimmed() || part != part.trimmed(), parts.size() > 1});
      }
      return lines;
    }
  }
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString merged;
    QStringList fields;
    qsizetype from = 0;
    for (auto match = placeholderPattern().globalMatch(paragraph); match.hasNext();) {
      const auto found = match.next();
      const auto value = valueOf(record, found.captured(1).trimmed());
      merged += paragraph.mid(from, found.capturedStart() - from);
      merged += value ? *value : found.captured(0);
      if (value) fields << found.captured(1).trimmed();
      from = found.capturedEnd();
    }
    merged += paragraph.mid(from);
    const QStringList parts = merged.split(QLatin1Char('\n'));
    for (const QString& part : parts) {
      lines.push_back({box, paragraph.trimmed(), printedCharacters(paragraph), printedCharacters(part),
                       fields.join(QStringLiteral("、")), part != part.trimmed(), parts.size() > 1});
    }
  }
  return lines;
}

// Where a page prints a text: its characters first to last.
struct Run {
  const std::vector<PrintedCharacter>* read = nullptr;
  size_t first = 0;
  size_t count = 0;

  const PrintedCharacter& at(size_t i) const { return (*read)[first + i]; }
  QRectF box() const {
    QRectF united;
    for (size_t i = 0; i < count; ++i) united = united.united(at(i).box);
    return united;
  }
  // Turned a quarter, the text runs down or up the page: its lines stand side by side.
  // So does vertical writing, which the office draws character by character, each
  // below the one before.
  bool turned() const {
    if (at(0).rotation % 2 == 1) return true;
    if (count < 2) return false;
    const QRectF first = at(0).box;
    const QRectF second = at(1).box;
    return second.top() >= first.center().y() && second.center().x() > first.left() &&
           second.center().x() < first.right();
  }
  // Along the line of the first character, each character after the one before.
  bool oneLine() const {
    const QRectF line = at(0).box;
    const double low = turned() ? line.left() : line.top();
    const double high = turned() ? line.right() : line.bottom();
    for (size_t i = 1; i < count; ++i) {
      const QPointF middle = at(i).box.center();
      const double across = turned() ? middle.x() : middle.y();
      if (across < low || across > high) return false;
      if (office::pdf::alongItsLine(at(i)) < office::pdf::alongItsLine(at(i - 1))) return false;
    }
    return true;
  }
};

// How many of the text's characters a reading of a page has in a row from position i.
size_t matchingFrom(const std::vector<PrintedCharacter>& read, size_t i, const QStringList& text) {
  size_t n = 0;
  while (n < static_cast<size_t>(text.size()) && i + n < read.size() &&
         read[i + n].text == text[static_cast<qsizetype>(n)]) {
    ++n;
  }
  return n;
}

// Every place the page prints the whole text, in either reading; with partial, the
// places that print the most of its beginning instead when none prints it whole.
std::vector<Run> runsOf(const PrintedPage& page, const QStringList& text, bool partial = false) {
  std::vector<Run> whole;
  std::vector<Run> longest;
  size_t most = 0;
  for (const auto* read : {&page.characters, &page.byLine}) {
    for (size_t i = 0; i < read->size(); ++i) {
      const size_t n = matchingFrom(*read, i, text);
      if (n == 0) continue;
      if (n == static_cast<size_t>(text.size())) {
        whole.push_back({read, i, n});
      } else if (partial && n >= most) {
        if (n > most) longest.clear();
        most = n;
        longest.push_back({read, i, n});
      }
    }
  }
  return whole.empty() ? longest : whole;
}

// How far a record's run stands from the template's, in millimetres: along the line by
// the nearest of its start, middle and end, since a line aligned any of the three ways
// keeps that one; across it by the edge of characters of a line set in the same fonts
// and sizes, or else by the line's middle.
struct Offset {
  double horizontal = 0;  // along the line
  double vertical = 0;    // across it
  bool sameFont = false;
};

Offset offsetBetween(const Run& printed, const Run& promised) {
  const QRectF a = printed.box();
  const QRectF b = promised.box();
  // Along the line and across it: for turned text, down the page and across it.
  // A value of one character runs as its placeholder does.
  const bool turned = promised.turned() || printed.turned();
  const double aStart = turned ? a.top() : a.left(), aEnd = turned ? a.bottom() : a.right();
  const double bStart = turned ? b.top() : b.left(), bEnd = turned ? b.bottom() : b.right();
  Offset offset;
  offset.horizontal =
      std::min({std::abs(aStart - bStart), std::abs((aStart + aEnd) / 2 - (bStart + bEnd) / 2), std::abs(aEnd - bEnd)});
  offset.vertical = turned ? std::abs(a.center().x() - b.center().x()) : std::abs(a.center().y() - b.center().y());
  // A line's height is its tallest font's: the same fonts set a line the same way, and
  // then a character's edge stands where its like stood on the template. Other fonts
  // (a digit among the placeholder's Chinese, not in the value) may move the line, but
  // not off the placeholder's.
  auto fontsOf = [](const Run& run) {
    QSet<QString> fonts;
    for (size_t i = 0; i < run.count; ++i) fonts.insert(run.at(i).font + QString::number(run.at(i).size));
    return fonts;
  };
  if (fontsOf(printed) != fontsOf(promised)) return offset;
  for (size_t i = 0; i < printed.count && !offset.sameFont; ++i) {
    for (size_t j = 0; j < promised.count; ++j) {
      const PrintedCharacter& mine = printed.at(i);
      const PrintedCharacter& theirs = promised.at(j);
      if (mine.font == theirs.font && std::abs(mine.size - theirs.size) < 0.01) {
        offset.vertical =
            turned ? std::abs(mine.box.left() - theirs.box.left()) : std::abs(mine.box.top() - theirs.box.top());
        offset.sameFont = true;
        break;
      }
    }
  }
  return offset;
}

bool inPlace(const Offset& offset, const Run& promised, bool checkHorizontal) {
  const double verticalTolerance = offset.sameFont ? kPlaceTolerance : promised.box().height() / 2;
  return offset.vertical <= verticalTolerance && (!checkHorizontal || offset.horizontal <= kPlaceTolerance);
}

double distance(const Offset& offset) { return std::hypot(offset.horizontal, offset.vertical); }

// The record's run nearest to one of the template's, and how far it stands.
struct Nearest {
  const Run* run = nullptr;
  Offset offset;
};

Nearest nearestOf(const std::vector<Run>& runs, const std::vector<Run>& promised, size_t pageInRecord,
                  const std::vector<size_t>& promisedPages) {
  Nearest nearest;
  double best = std::numeric_limits<double>::max();
  for (const Run& run : runs) {
    for (size_t p = 0; p < promised.size(); ++p) {
      if (promisedPages[p] != pageInRecord) continue;
      const Offset offset = offsetBetween(run, promised[p]);
      if (distance(offset) < best) {
        best = distance(offset);
        nearest = {&run, offset};
      }
    }
  }
  return nearest;
}

QString characterList(const QStringList& characters) { return characters.join(QString()); }

// The characters of the text that no page of the record prints anywhere.
QStringList absentCharacters(const QStringList& expected, const std::vector<const PrintedPage*>& pages) {
  QSet<QString> printed;
  for (const PrintedPage* page : pages) {
    for (const PrintedCharacter& character : page->characters) printed.insert(character.text);
  }
  QStringList absent;
  for (const QString& character : expected) {
    if (!printed.contains(character) && !absent.contains(character)) absent << character;
  }
  return absent;
}

// Characters no font draws leave the rest of the text printed whole around their gaps;
// a text cut by its box loses its end instead.
bool drawnAroundGaps(const QStringList& expected, const QStringList& absent,
                     const std::vector<const PrintedPage*>& pages) {
  if (absent.isEmpty()) return false;
  qsizetype printedEnd = expected.size();
  while (printedEnd > 0 && absent.contains(expected[printedEnd - 1])) --printedEnd;
  QStringList drawn;
  for (qsizetype i = 0; i < printedEnd; ++i) {
    if (!absent.contains(expected[i])) drawn << expected[i];
  }
  if (drawn.size() == printedEnd) return false;
  return std::any_of(pages.begin(), pages.end(),
                     [&](const PrintedPage* page) { return !runsOf(*page, drawn).empty(); });
}

// Where the template's own layout prints a line: its runs and their pages.
struct Promise {
  std::vector<Run> runs;
  std::vector<size_t> pages;
};

Promise promiseOf(const TemplatePrint& layout, const QStringList& written) {
  Promise promise;
  for (size_t p = 0; p < layout.pages.size(); ++p) {
    for (const Run& run : runsOf(layout.pages[p], written)) {
      promise.runs.push_back(run);
      promise.pages.push_back(p);
    }
  }
  return promise;
}

QString subjectOf(const BoxLine& line) {
  return line.fields.isEmpty() ? QStringLiteral("模板中的文字“%1”").arg(line.written) : line.fields;
}

// One line of one record held against the template.
std::optional<ProofFault> proveLine(const BoxLine& line, const Promise& promise,
                                    const std::vector<const PrintedPage*>& recordPages, int record) {
  const QString subject = subjectOf(line);
  const ProofFault::Kind changed = line.fields.isEmpty() ? ProofFault::FixedTextChanged : ProofFault::Cut;
  // On the record's page where the template prints the line, or anywhere on its pages
  // when the template's own layout does not show it whole.
  std::vector<size_t> pagesToSearch;
  for (size_t p = 0; p < recordPages.size(); ++p) {
    if (promise.runs.empty() || std::find(promise.pages.begin(), promise.pages.end(), p) != promise.pages.end()) {
      pagesToSearch.push_back(p);
    }
  }
  std::vector<Run> whole;
  std::vector<size_t> wholePages;
  for (size_t p : pagesToSearch) {
    for (const Run& run : runsOf(*recordPages[p], line.expected)) {
      whole.push_back(run);
      wholePages.push_back(p);
    }
  }
  if (whole.empty()) {
    if (const QStringList absent = absentCharacters(line.expected, recordPages);
        drawnAroundGaps(line.expected, absent, recordPages)) {
      return ProofFault{
          ProofFault::MissingCharacters, record,
          QStringLiteral("%1中的“%2”没有字体能印出来,证书上会是空白或方框").arg(subject, characterList(absent))};
    }
    size_t most = 0;
    for (size_t p : pagesToSearch) {
      for (const Run& run : runsOf(*recordPages[p], line.expected, true)) most = std::max(most, run.count);
    }
    return ProofFault{
        changed, record,
        line.fields.isEmpty()
            ? QStringLiteral("%1没有按模板完整印出").arg(subject)
            : QStringLiteral("%1在证书上放不下(文本框 %2 只印得出 %3 个字)").arg(subject, line.written).arg(most)};
  }
  // Each whole run is held against the template's runs on the same page of the record.
  Nearest nearest;
  double best = std::numeric_limits<double>::max();
  for (size_t i = 0; i < whole.size(); ++i) {
    if (promise.runs.empty()) {
      nearest = {&whole[i], {}};
      break;
    }
    const Nearest candidate = nearestOf({whole[i]}, promise.runs, wholePages[i], promise.pages);
    if (candidate.run && distance(candidate.offset) < best) {
      best = distance(candidate.offset);
      nearest = {&whole[i], candidate.offset};
    }
  }
  if (!nearest.run) nearest = {&whole.front(), {}};
  // On one line where the template prints the line on one.
  if (!nearest.run->oneLine() && (promise.runs.empty() || promise.runs.front().oneLine())) {
    size_t first = 1;
    while (first < nearest.run->count && Run{nearest.run->read, nearest.run->first, first + 1}.oneLine()) ++first;
    return ProofFault{changed, record,
                      line.fields.isEmpty()
                          ? QStringLiteral("%1在证书上折成了几行(文本框 %2 一行只印得出 %3 个字)")
                                .arg(subject, line.written)
                                .arg(first)
                          : QStringLiteral("%1在证书上放不下(文本框 %2 一行只印得出 %3 个字,其余折到了下一行)")
                                .arg(subject, line.written)
                                .arg(first)};
  }
  if (promise.runs.empty() || line.placedByValue) return std::nullopt;
  const Run& promised = promise.runs.front();
  if (!inPlace(nearest.offset, promised, !line.anchoredByValue)) {
    return ProofFault{ProofFault::Misplaced, record,
                      QStringLiteral("%1没有印在模板中 %2 的位置上(偏了 %3 毫米)")
                          .arg(subject, line.written)
                          .arg(distance(nearest.offset), 0, 'f', 1)};
  }
  return std::nullopt;
}

}  // namespace

std::vector<ProofFault> proveClass(const TemplatePrint& layout, const std::vector<PrintedPage>& pages, int firstRecord,
                                   int lastRecord, const PlaceholderValue& valueOf) {
  const size_t perRecord = std::max<size_t>(1, layout.pages.size());
  const size_t records = static_cast<size_t>(lastRecord - firstRecord + 1);
  if (pages.size() != records * perRecord) {
    return {{ProofFault::PagesWrong, 0,
             QStringLiteral("这个班的证书文档有 %1 页,应有 %2 页(%3 人,每人 %4 页)")
                 .arg(pages.size())
                 .arg(records * perRecord)
                 .arg(records)
                 .arg(perRecord)}};
  }
  // Where the template prints each of its lines is looked up once, from record 1's text.
  std::vector<std::vector<Promise>> promises;
  for (int b = 0; b < layout.boxTexts.size(); ++b) {
    std::vector<Promise> ofBox;
    for (const BoxLine& line : linesOf(b, layout.boxTexts[b], firstRecord, valueOf)) {
      ofBox.push_back(promiseOf(layout, line.template_));
    }
    promises.push_back(std::move(ofBox));
  }
  std::vector<ProofFault> faults;
  for (size_t r = 0; r < records; ++r) {
    const int record = firstRecord + static_cast<int>(r);
    std::vector<const PrintedPage*> recordPages;
    for (size_t p = 0; p < perRecord; ++p) {
      const PrintedPage& page = pages[r * perRecord + p];
      recordPages.push_back(&page);
      if (page.characters.empty() && !layout.pages[p].characters.empty()) {
        faults.push_back({ProofFault::PagesWrong, record, QStringLiteral("证书的第 %1 页是空白的").arg(p + 1)});
      }
    }
    for (int b = 0; b < layout.boxTexts.size(); ++b) {
      const std::vector<BoxLine> lines = linesOf(b, layout.boxTexts[b], record, valueOf);
      for (size_t l = 0; l < lines.size(); ++l) {
        if (lines[l].expected.isEmpty()) continue;
        // A record whose values break a box into other lines than record 1's has no
        // promise of its own: its lines are held against the box's first.
        const auto& ofBox = promises[static_cast<size_t>(b)];
        const Promise none;
        const Promise& promise = l < ofBox.size() ? ofBox[l] : (ofBox.empty() ? none : ofBox.front());
        if (auto fault = proveLine(lines[l], promise, recordPages, record)) faults.push_back(std::move(*fault));
      }
    }
  }
  return faults;
}

}  // namespace generation
