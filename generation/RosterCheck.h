#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "office/Spreadsheet.h"
#include "text/ChineseNumerals.h"

namespace generation {

// The first steps of preparing a new roster, on sheet "附件", rows 2 to lastRow: the
// identity numbers cut to their last 18 characters, the rows sorted by column D
// (columns A to E), the class numbers checked and single strays repaired. Returns the
// message that refuses the roster, or nothing when it passes. Every message names rows
// as they stand in the file, which the sort never reaches when the roster is refused.
std::optional<QString> checkRoster(office::Worksheet& students, int lastRow, const text::DayNumeralTable& numerals);

// The steps one by one.
// Refuses identity numbers stored as numbers: the engine keeps 15 significant digits
// of them, so their last digits are gone and no text form is the number.
std::optional<QString> checkIdKinds(const office::Worksheet& students, int lastRow);
void normaliseIdNumbers(office::Worksheet& students, int lastRow);
// Refuses identity numbers from which no birth date and sex can be read.
std::optional<QString> checkIdNumbers(const office::Worksheet& students, int lastRow,
                                      const text::DayNumeralTable& numerals);
// An identity number held as text from which birth date and sex can be read.
bool convertibleId(const office::CellValue& id, const text::DayNumeralTable& numerals);
// The refusal of identity numbers that do not convert: the first rows named with the
// students' names, and the count.
QString badIdMessage(const office::Worksheet& students, int lastRow, const std::vector<int>& rows);
void sortStudents(office::Worksheet& students, int lastRow);
// Walks the class numbers in column A: a row between two equal neighbours takes their
// value; three neighbouring rows with three different values stop the walk, which
// returns those rows (in the sheet's present order).
using ClassConflict = std::array<int, 3>;
std::optional<ClassConflict> checkClassNumbers(office::Worksheet& students, int lastRow);

}  // namespace generation
