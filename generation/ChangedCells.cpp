#include "generation/ChangedCells.h"

#include "generation/Roster.h"

namespace generation {

void writeChangedRows(office::Worksheet& sheet, int firstColumn, int lastColumn, int firstRow,
                      const office::CellBlock& values, const std::vector<bool>& changed) {
  for (size_t i = 0; i < values.size();) {
    size_t end = i;
    while (end < values.size() && changed[end]) ++end;
    if (end == i) {
      ++i;
      continue;
    }
    sheet.setValues(
        roster::block(firstColumn, lastColumn, firstRow + static_cast<int>(i), firstRow + static_cast<int>(end) - 1),
        office::CellBlock(values.begin() + static_cast<qsizetype>(i), values.begin() + static_cast<qsizetype>(end)));
    i = end;
  }
}

}  // namespace generation
