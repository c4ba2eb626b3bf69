#pragma once

#include <QString>
#include <vector>

#include "generation/Refusal.h"
#include "office/CellValue.h"
#include "office/Spreadsheet.h"

namespace generation {

// What "统计表" says of the classes: the teacher's mark in column A, from row 3 down,
// and beside it in column B, where the teacher lists them, the class it stands for.
struct SelectionRow {
  int row = 0;
  office::CellValue mark;
  // The font of a mark that a symbol font may draw as a tick or a cross (Wingdings'
  // ü is ✓); empty for any other mark.
  QString markFont;
  office::CellValue label;
  // A mark in a merged cell marks every row the cell spans.
  int spannedRows = 1;
};
using ClassSelection = std::vector<SelectionRow>;

ClassSelection readClassSelection(const office::Worksheet& selection);

// What a mark means as the teacher sees it: none, a tick (√, ✓, ✔, ☑, or a symbol
// font's tick), plainly no (×, ✗, 否, ...), or something else, which the teacher is
// asked about rather than a guess made.
enum class Mark { None, Tick, No, Unclear };
Mark markOf(const office::CellValue& mark, const QString& font = {});

// The marks that tick, before the roster says which classes they stand for: how many
// classes are coming, to start offices for them early.
int tickedCount(const ClassSelection& selection);

// Entry k - 1: whether the k-th class of the roster is ticked.
using Ticks = std::vector<bool>;

struct TickReading {
  Ticks ticks;
  Findings findings;
};

// The classes ticked, given each class's number as "附件" holds it, in the roster's
// order. Where column B names the roster's classes, each mark ticks the class named
// beside it; a class B names that the roster lacks, a class of the roster B leaves
// out, and a mark that is neither a tick nor plainly no are refused, naming the rows.
// Where B names none of them, the k-th row from row 3 stands for the k-th class. No
// class ticked at all is refused too: the run would write nothing.
TickReading ticksOf(const ClassSelection& selection, const std::vector<office::CellValue>& classNumbers);

}  // namespace generation
