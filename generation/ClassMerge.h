#pragma once

#include <QString>

#include "generation/PrintSheet.h"
#include "generation/RunProgress.h"
#include "office/WordProcessor.h"

namespace generation {

// One merge per printed class, each saved in the output folder under the class's
// two-digit ordinal: 01.doc holds the certificates of the roster's first class. Each
// document is announced on progress, if given, as step j of 1 + the class count.
void mergeClasses(office::MainDocument& document, const PrintedSelection& printed, const QString& outputFolder,
                  RunProgress* progress = nullptr);

QString documentPath(const QString& outputFolder, const QString& documentName);

}  // namespace generation
