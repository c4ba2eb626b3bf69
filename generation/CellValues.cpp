/*
 * Compares two cell values, settling emptiness before kind.
 */
#include "generation/CellValues.h"

namespace generation {

// Not transitive: an empty cell equals both 0 and empty text, yet those two differ.
bool sameValue(const office::CellValue& a, const office::CellValue& b) {
  using Kind = office::CellValue::Kind;
  if (a.isEmpty() && b.isEmpty()) return true;
  if (a.isEmpty()) return b.isNumber() ? b.number == 0 : b.text.isEmpty();
  if (b.isEmpty()) return sameValue(b, a);
  if (a.kind != b.kind) return false;
  return a.kind == Kind::Number ? a.number == b.number : a.text == b.text;
}

}  // namespace generation
