#pragma once

#include <QString>
#include <vector>

#include "office/CellValue.h"

namespace generation {

// A class number as the teacher sees it: white space around it gone, full-width digits
// read as digits, "103.0" as 103; a number keeps its value.
QString shownClassNumber(const office::CellValue& value);

// Column A of "附件" as the teacher meant it: a text the teacher's typing left its mark
// on ("103 ", "１０３") becomes the class it shows, a number where the column holds its
// classes as numbers. A text typed clean stays as it is. Returns the column with the
// changed cells, and which changed.
struct CleanedClasses {
  office::CellBlock values;
  std::vector<bool> changed;
};
CleanedClasses cleanedClassNumbers(const office::CellBlock& column);

}  // namespace generation
