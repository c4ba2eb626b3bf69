/*
 * Orders folder names by cutting each into runs of numbers and text and comparing the runs
 * pairwise, where the first difference decides. Digits and Chinese numerals both end up as plain
 * values, so the two ways of writing compare with each other.
 */
#include "batch/FolderOrder.h"

#include <optional>
#include <vector>

namespace batch {

namespace {

// Empty means not a digit, which keeps the digit 0 apart from a letter: callers test for presence,
// not for the value.
std::optional<int> digitValue(QChar c) {
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - u'0';
  if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) return c.unicode() - 0xFF10;
  return std::nullopt;
}

std::optional<int> chineseDigit(QChar c) {
  // A digit's place in the string is its value, 三 standing at 3, so the order must not change.
  static const QString digits = QStringLiteral("零一二三四五六七八九");
  const qsizetype at = digits.indexOf(c);
  if (at >= 0) return static_cast<int>(at);
  if (c == QChar(u'〇') || c == QChar(u'○')) return 0;
  if (c == QChar(u'两')) return 2;
  return std::nullopt;
}

bool isChineseNumeral(QChar c) { return chineseDigit(c) || c == QChar(u'十') || c == QChar(u'百'); }

// 十 10, 十二 12, 二十 20, 二十三 23, 一百零五 105; 一二 read digit by digit as 12.
long long chineseValue(const QString& numeral) {
  if (!numeral.contains(QChar(u'十')) && !numeral.contains(QChar(u'百'))) {
    long long value = 0;
    // The dereference relies on runsOf passing nothing but numeral characters; with 十 and 百 ruled
    // out above, each one left has a digit.
    for (QChar c : numeral) value = value * 10 + *chineseDigit(c);
    return value;
  }
  long long total = 0;
  long long pending = 0;
  for (QChar c : numeral) {
    if (auto digit = chineseDigit(c)) {
      pending = *digit;
    } else {
      // A unit with no digit before it counts once: 十二 gives 10, then 2 is added at the end. In
      // 一百零五 the 零 merely sets pending back to 0, and 五 makes it 105.
      total += (pending == 0 ? 1 : pending) * (c == QChar(u'百') ? 100 : 10);
      pending = 0;
    }
  }
  return total + pending;
}

// A name as alternating runs of text and numbers.
struct Run {
  bool number;
  long long value;
  QString text;
};

// Digits and Chinese numerals never share a run: 高三2班 becomes 高, 3, 2, 班, not 高, 32, 班. Each
// branch takes at least the character that chose it, so the loop moves on.
std::vector<Run> runsOf(const QString& name) {
  std::vector<Run> runs;
  for (qsizetype i = 0; i < name.size();) {
    if (digitValue(name.at(i))) {
      long long value = 0;
      for (; i < name.size() && digitValue(name.at(i)); ++i) value = value * 10 + *digitValue(name.at(i));
      runs.push_back({true, value, {}});
    } else if (isChineseNumeral(name.at(i))) {
      QString numeral;
      for (; i < name.size() && isChineseNumeral(name.at(i)); ++i) numeral += name.at(i);
      runs.push_back({true, chineseValue(numeral), {}});
    } else {
      QString text;
      for (; i < name.size() && !digitValue(name.at(i)) && !isChineseNumeral(name.at(i)); ++i) text += name.at(i);
      runs.push_back({false, 0, text});
    }
  }
  return runs;
}

}  // namespace

bool readsBefore(const QString& a, const QString& b) {
  const auto left = runsOf(a);
  const auto right = runsOf(b);
  for (size_t i = 0; i < left.size() && i < right.size(); ++i) {
    const Run& l = left[i];
    const Run& r = right[i];
    if (l.number && r.number) {
      if (l.value != r.value) return l.value < r.value;
    } else if (l.number != r.number) {
      // Where one name has a number and the other text, the number comes first.
      return l.number;
    } else if (const int order = l.text.compare(r.text); order != 0) {
      return order < 0;
    }
  }
  if (left.size() != right.size()) return left.size() < right.size();
  // Names with equal runs, such as 2班 and 二班, still need a fixed order; identical names give
  // false, as sorting requires.
  return a < b;
}

}  // namespace batch
