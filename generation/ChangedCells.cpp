#include "generation/ChangedCells.h"

#include <algorithm>

#include "generation/Roster.h"

namespace generation {

namespace {

// Below this many changed rows the runs are written as they are.
constexpr long kRunsWorthAQuery = 8;

}  // namespace

void writeChangedRows(office::Worksheet& sheet, int firstColumn, int lastColumn, int firstRow,
                      const office::CellBlock& values, const std::vector<bool>& changed) {
  const auto changes = std::count(changed.begin(), changed.end(), true);
  if (changes == 0) return;
  // Many runs cost one engine call each; where no cell of the block holds what a write
  // would lose, one write of the whole block does the same.
  const QString whole =
      roster::block(firstColumn, lastColumn, firstRow, firstRow + static_cast<int>(values.size()) - 1);
  if (changes > kRunsWorthAQuery && !sheet.holdsFormulasOrFormattedText(whole)) {
    sheet.setValues(whole, values);
    return;
  }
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
