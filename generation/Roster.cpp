/*
 * Builds the A1-style addresses used for the roster's sheets.
 */
#include "generation/Roster.h"

namespace generation::roster {

QString columnLetters(int column) {
  QString letters;
  // Letters have no zero, hence column - 1: 28 gives B, then A, so "AB".
  for (; column > 0; column = (column - 1) / 26) letters.prepend(QChar('A' + (column - 1) % 26));
  return letters;
}

QString block(int firstColumn, int lastColumn, int firstRow, int lastRow) {
  return cell(firstColumn, firstRow) + QLatin1Char(':') + cell(lastColumn, lastRow);
}

}  // namespace generation::roster
