#pragma once

#include <QString>
#include <vector>

#include "generation/Refusal.h"
#include "office/Spreadsheet.h"
#include "text/ChineseNumerals.h"

namespace generation {

// The first steps of preparing a new roster, on sheet "附件", rows 2 to lastRow: the
// identity numbers cut to their last 18 characters, the rows sorted by column D
// (columns A to E), the class numbers checked and single strays repaired. Returns the
// message that refuses the roster, or nothing when it passes. Every message names rows
// as they stand in the file, which the sort never reaches when the roster is refused.
Check checkRoster(office::Worksheet& students, int lastRow, const text::DayNumeralTable& numerals);

// The steps one by one.
// Refuses identity numbers stored as numbers: the engine keeps 15 significant digits
// of them, so their last digits are gone and no text form is the number.
Check checkIdKinds(const office::Worksheet& students, int lastRow);
void normaliseIdNumbers(office::Worksheet& students, int lastRow);
// Refuses identity numbers from which no birth date and sex can be read.
Check checkIdNumbers(const office::Worksheet& students, int lastRow, const text::DayNumeralTable& numerals);
// An identity number held as text from which birth date and sex can be read.
bool convertibleId(const office::CellValue& id, const text::DayNumeralTable& numerals);
// The refusal of identity numbers that do not convert: the first rows named with the
// students' names, and the count.
Refusal badIdRefusal(const office::Worksheet& students, int lastRow, const std::vector<int>& rows);
void sortStudents(office::Worksheet& students, int lastRow);
// Walks the class numbers in column A of the sorted sheet: a row between two equal
// neighbours takes their value; three neighbouring rows with three different values
// refuse the roster, named as they stand in the file (inFile: columns A to E before the
// sort).
Check checkClassNumbers(office::Worksheet& students, int lastRow, const office::CellBlock& inFile);

}  // namespace generation
