#pragma once

#include <vector>

#include "office/Spreadsheet.h"

namespace generation {

// Writes the rows of a block (columns firstColumn to lastColumn, from firstRow down)
// that changed, in runs of neighbours, and no others: writing a cell replaces its
// formula and the formatting of parts of its text, which the cells left keep. Where the
// block holds neither, many runs are written as the one block they are part of.
void writeChangedRows(office::Worksheet& sheet, int firstColumn, int lastColumn, int firstRow,
                      const office::CellBlock& values, const std::vector<bool>& changed);

}  // namespace generation
