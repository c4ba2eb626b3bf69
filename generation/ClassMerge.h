#pragma once

#include <QString>

#include "generation/PrintSheet.h"
#include "generation/RunProgress.h"
#include "office/WordProcessor.h"

namespace generation {

// One merge per printed class, each saved in the output folder under the class's
// two-digit ordinal: 01.doc holds the certificates of the roster's first class; with a
// PDF folder, 01.pdf there too, exported from the same merge. The engine may make
// several at once; progress, if given, hears of the records done (as step 1 + records
// of 1 + all records) and of the documents in work. With approve, no document is
// written unless it approves every class's PDF (see MainDocument::mergeToFiles);
// returns whether they were written.
bool mergeClasses(office::MainDocument& document, const PrintedSelection& printed, const QString& outputFolder,
                  const QString& pdfFolder = {}, RunProgress* progress = nullptr,
                  const office::MainDocument::MergeApproval& approve = {},
                  const office::MainDocument::LaidOut& laidOut = {});

// outputFolder/01.doc, or with the suffix given, outputFolder/01.pdf.
QString documentPath(const QString& outputFolder, const QString& documentName,
                     const QString& suffix = QStringLiteral(".doc"));

}  // namespace generation
