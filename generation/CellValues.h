#pragma once

#include "office/CellValue.h"

namespace generation {

// Equality of two cell values as the roster compares them: numbers numerically, texts
// character by character with case distinguished, a number never equal to a text, an
// empty cell equal to the number 0 and to the empty text.
bool sameValue(const office::CellValue& a, const office::CellValue& b);

}  // namespace generation
