#include "text/ChineseNumerals.h"

#include <stdexcept>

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
  for (int i = 21; i <= 29; ++i) numerals[i] = QStringLiteral("廿") + numerals[i - 20];
  numerals[30] = QStringLiteral("三十");
  numerals[31] = QStringLiteral("卅一");
  return numerals;
}

QString digitNumerals(QStringView digits, const DayNumeralTable& numerals) {
  QString result;
  for (QChar c : digits) {
    const int d = c.digitValue();
    result += d == 0 ? kZero : numerals.at(d);
  }
  return result;
}

std::optional<BirthData> birthDataFromId(const office::CellValue& id, const DayNumeralTable& numerals) {
  if (!id.isText() || id.text.size() < 17) return std::nullopt;
  const QStringView date = QStringView(id.text).mid(6, 8);
  const QStringView sexDigit = QStringView(id.text).mid(16, 1);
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

void 中文小写数字(office::Worksheet& roster, int lastRow, const DayNumeralTable& numerals) {
  if (lastRow < 2) return;
  const QString rows = QString::number(lastRow);
  const office::CellBlock ids = roster.values(QStringLiteral("B2:B") + rows);
  office::CellBlock derived;
  derived.reserve(ids.size());
  for (const auto& id : ids) {
    const auto birth = birthDataFromId(id.at(0), numerals);
    if (!birth) throw std::logic_error("identity number outside the conversion's domain");
    derived.push_back({office::CellValue::ofText(birth->sex), office::CellValue::ofText(birth->year),
                       office::CellValue::ofText(birth->month), office::CellValue::ofText(birth->day)});
  }
  roster.setValues(QStringLiteral("F2:I") + rows, derived);
}

}  // namespace text
