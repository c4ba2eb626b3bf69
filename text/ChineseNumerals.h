#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

#include "office/CellValue.h"
#include "office/Spreadsheet.h"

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

// Derived from a resident identity number held as text: characters 7-14 the birth date
// YYYYMMDD, character 17 the sex digit. Nothing when the value is not such a text
// (shorter than 17 characters, non-digits there, a month or day of 0 or above 31, an
// empty cell or a number).
std::optional<BirthData> birthDataFromId(const office::CellValue& id, const DayNumeralTable& numerals);

// Fills columns F to I of rows 2 to lastRow of the roster sheet from the identity
// numbers in column B. Every row must convert (see birthDataFromId); the caller checks
// that before, so that a sheet is never left half converted.
void 中文小写数字(office::Worksheet& roster, int lastRow, const DayNumeralTable& numerals);

}  // namespace text
