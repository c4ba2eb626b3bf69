/*
 * Turns the digits of dates and identity numbers into Chinese words. buildDayNumerals must run
 * first, since the other functions read its table; birthDataFromId checks the characters it uses
 * before handing the year to digitNumerals.
 */
#include "text/ChineseNumerals.h"

namespace text {

namespace {

const QString kZero = QStringLiteral("○");

bool allDigits(QStringView text) {
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

}  // namespace

DayNumeralTable buildDayNumerals() {
  DayNumeralTable numerals;
  const QString units = QStringLiteral("一二三四五六七八九十");
  for (int i = 1; i <= 10; ++i) numerals[i] = units.at(i - 1);
  for (int i = 11; i <= 19; ++i) numerals[i] = numerals[10] + numerals[i - 10];
  numerals[20] = QStringLiteral("二十");
  // Built from the units filled in above: 24 is 廿 plus entry 4, 四.
  for (int i = 21; i <= 29; ++i) numerals[i] = QStringLiteral("廿") + numerals[i - 20];
  numerals[30] = QStringLiteral("三十");
  numerals[31] = QStringLiteral("卅一");
  return numerals;
}

QString digitNumerals(QStringView digits, const DayNumeralTable& numerals) {
  QString result;
  for (QChar c : digits) {
    // Expects digits only: digitValue gives -1 for anything else, and at() then throws.
    const int d = c.digitValue();
    result += d == 0 ? kZero : numerals.at(d);
  }
  return result;
}

std::optional<BirthData> birthDataFromId(QStringView id, const DayNumeralTable& numerals) {
  // The last character read is at index 16, so 17 are enough.
  if (id.size() < 17) return std::nullopt;
  const QStringView date = id.mid(6, 8);
  const QStringView sexDigit = id.mid(16, 1);
  if (!allDigits(date) || !allDigits(sexDigit)) return std::nullopt;
  const int month = date.mid(4, 2).toInt();
  const int day = date.mid(6, 2).toInt();
  if (month < 1 || month > 31 || day < 1 || day > 31) return std::nullopt;
  return BirthData{
      sexDigit.toInt() % 2 == 0 ? QStringLiteral("女") : QStringLiteral("男"),
      digitNumerals(date.mid(0, 4), numerals),
      numerals.at(month),
      numerals.at(day),
  };
}

}  // namespace text
