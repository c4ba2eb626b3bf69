#pragma once

#include <QString>

#include "generation/CertificatePrinting.h"
#include "office/Engine.h"

namespace generation {

// The sheet a teacher lays on a form against the light to read the printer's offset:
// the template's first page with each text box outlined (its placeholder inside), a
// crosshair near each corner and millimetre scales along the top and the left edge,
// printed at the printer's current offset. The template is only read. Throws
// OfficeError when the office cannot lay it out.
PrintOrder calibrationOrder(office::Engine& engine, const QString& templatePath, const QString& folder);

// The crosshairs and scales of a page of that size.
office::pdf::Marks calibrationMarks(const office::PaperSize& paper);

}  // namespace generation
