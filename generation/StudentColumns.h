#pragma once

#include "generation/Refusal.h"
#include "generation/RosterCheck.h"
#include "office/Spreadsheet.h"
#include "text/ChineseNumerals.h"

namespace generation {

// Spaces every short name in one column of the sheet, rows firstRow to lastRow (see
// text::spacedName). Cells that do not change keep their content, formulas and the
// formatting within their text included.
// Names are trimmed of white space first: "张三 " is spaced as 张三.
void InsertBrank(office::Worksheet& sheet, int column, int firstRow, int lastRow);

// Fills columns F to I (sex, birth year, month and day) of the rows of "附件"
// from the identity numbers in column B. Writes nothing and refuses the rows whose
// number does not convert when there are any, so that the sheet is never left half
// converted; the roster check refuses such rows before.
Check 中文小写数字(office::Worksheet& students, RowSpan rows, const text::DayNumeralTable& numerals);

// Whether "附件" holds the program's own preparation: I2 holds a day as 中文小写数字
// writes it. A roster exported with F to I filled in Arabic digits is not prepared.
bool isPrepared(const office::Worksheet& students, const text::DayNumeralTable& numerals);

// On a prepared roster, the students whose sex and birth date (F to I) no longer match
// their identity number, corrected since: those columns written anew from the number.
// Returns their rows.
std::vector<int> rederiveChangedStudents(office::Worksheet& students, int lastRow,
                                         const text::DayNumeralTable& numerals);

}  // namespace generation
