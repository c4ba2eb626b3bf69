#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace text {

// The Chinese numerals of the days of a month, indexed 1 to 31 (index 0 unused):
// 一 ... 十, 十一 ... 十九, 二十, 廿一 ... 廿九, 三十, 卅一.
using DayNumeralTable = std::array<QString, 32>;

DayNumeralTable buildDayNumerals();

// Each decimal digit as its numeral, 0 written "○": "1990" gives 一九九○.
QString digitNumerals(QStringView digits, const DayNumeralTable& numerals);

// Sex and birth date of a student, in the words a certificate prints.
struct BirthData {
  QString sex;
  QString year;
  QString month;
  QString day;
};

// Derived from a resident identity number: characters 7-14 the birth date YYYYMMDD,
// character 17 the sex digit. Nothing when the text is not such a number (shorter than
// 17 characters, non-digits there, a month or day of 0 or above 31).
std::optional<BirthData> birthDataFromId(QStringView id, const DayNumeralTable& numerals);

}  // namespace text
