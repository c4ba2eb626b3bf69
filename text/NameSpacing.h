#pragma once

#include <QString>
#include <optional>

#include "office/CellValue.h"
#include "office/Spreadsheet.h"

namespace text {

// A value of one or two characters widened to three with an ideographic space between
// its first and last character (张三 -> 张　三, 李 -> 李　李); nothing for any other.
std::optional<QString> spacedName(const office::CellValue& name);

// Spaces every short name of a one-column block of the sheet ("E2:E46"). Cells
// that do not change keep their content, formulas included.
void InsertBrank(office::Worksheet& sheet, const QString& address);

}  // namespace text
