#pragma once

#include <QString>
#include <optional>

#include "office/pdf/PrintPages.h"

namespace generation {

// How far a printer feeds its paper off, in tenths of a millimetre, right and down: what
// it prints is moved by as much the other way round, so that it lands where the
// template puts it. Kept per printer, for the window and the batch program alike.
struct PrinterOffset {
  int rightTenths = 0;
  int downTenths = 0;

  bool operator==(const PrinterOffset&) const = default;
  office::pdf::Shift shift() const { return {rightTenths / 10.0, downTenths / 10.0}; }
  // "2.5,-1.5": as --offset takes it, and the log writes it.
  QString text() const;
  // "向右 2.5 毫米、向下 -1.5 毫米": as the teacher is told it.
  QString described() const;
};

// "X,Y" in millimetres, in steps of 0.1 mm, each within a form's reach (±50 mm); none
// when the text is not that.
std::optional<PrinterOffset> offsetOfText(const QString& text);

// The offset kept for the printer; none kept is no offset.
PrinterOffset offsetFor(const QString& printer);
void keepOffset(const QString& printer, const PrinterOffset& offset);

}  // namespace generation
