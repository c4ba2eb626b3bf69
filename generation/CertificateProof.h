#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "office/pdf/PrintedPages.h"

namespace generation {

// What the template promises each certificate prints: every line of its boxes, and
// where its own layout prints them, read before the template is prepared.
struct TemplatePrint {
  QStringList boxTexts;
  std::vector<office::pdf::PrintedPage> pages;
};

// A certificate that does not print what its template promises.
struct ProofFault {
  enum Kind {
    // A value longer than its box: cut off or wrapped onto a line the box does not show.
    // The teacher may print it so.
    Cut,
    Misplaced,
    // Characters that no font draws: a blank or a box on paper.
    MissingCharacters,
    FixedTextChanged,
    // The class's document has pages missing or more pages, or a blank one.
    PagesWrong,
  };
  Kind kind;
  // The record of the merge (1-based); 0 for the class's document as a whole.
  int record = 0;
  // What is wrong, in the teacher's words, the student not named.
  QString what;
};

// The value a placeholder's name prints as in a record, or nothing when the name is
// no field (it prints as written).
using PlaceholderValue = std::function<std::optional<QString>(int record, const QString& name)>;

// How far, in millimetres, a line may stand from the template's place.
constexpr double kPlaceTolerance = 0.1;

// Holds the pages of a class's document, records first to last, against the template's
// layout: every line of every box on each record's pages, whole, on one line where the
// template prints it on one, at the template's place; the characters all drawn; as many
// pages per record as the template has, none of them blank.
std::vector<ProofFault> proveClass(const TemplatePrint& layout, const std::vector<office::pdf::PrintedPage>& pages,
                                   int firstRecord, int lastRecord, const PlaceholderValue& valueOf);

}  // namespace generation
