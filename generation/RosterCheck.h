#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "office/Spreadsheet.h"
#include "text/ChineseNumerals.h"

namespace generation {

// The first steps of preparing a new roster, on sheet "附件", rows 2 to lastRow: the
// identity numbers cut to their last 18 characters, the rows sorted by column D
// (columns A to E), the class numbers checked and single strays repaired. Returns the
// message that refuses the roster, or nothing when it passes.
std::optional<QString> checkRoster(office::Worksheet& students, int lastRow, const text::DayNumeralTable& numerals);

// The steps one by one.
void normaliseIdNumbers(office::Worksheet& students, int lastRow);
// Refuses identity numbers from which no birth date and sex can be read, naming the
// rows as they stand in the file, before the sort moves them.
std::optional<QString> checkIdNumbers(const office::Worksheet& students, int lastRow,
                                      const text::DayNumeralTable& numerals);
// An identity number held as text from which birth date and sex can be read.
bool convertibleId(const office::CellValue& id, const text::DayNumeralTable& numerals);
// The refusal of identity numbers that do not convert: the first rows named with the
// students' names, and the count.
QString badIdMessage(const office::Worksheet& students, int lastRow, const std::vector<int>& rows);
void sortStudents(office::Worksheet& students, int lastRow);
// Walks the class numbers in column A: a row between two equal neighbours takes their
// value; three neighbouring rows with three different values refuse the roster.
std::optional<QString> checkClassNumbers(office::Worksheet& students, int lastRow);

}  // namespace generation
