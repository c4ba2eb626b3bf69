#pragma once

#include <QStringList>

#include "office/WordProcessor.h"

namespace generation {

// What the teacher is told of the template's fonts: each that this machine neither has
// nor finds in the replacement table, and the face that prints it instead. The faces
// the table gives go into the log.
QStringList templateFontNotices(const office::MainDocument& document);

}  // namespace generation
