#pragma once

#include <QString>

#include "generation/PrintSheet.h"
#include "office/WordProcessor.h"

namespace generation {

// One merge per printed class, each saved in the output folder under the class's
// two-digit ordinal: 01.doc holds the certificates of the roster's first class.
void mergeClasses(office::MainDocument& document, const PrintedSelection& printed, const QString& outputFolder);

QString documentPath(const QString& outputFolder, const QString& documentName);

}  // namespace generation
