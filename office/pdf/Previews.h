#pragma once

#include <QString>
#include <QStringList>

namespace office::pdf {

// The resolution a preview is drawn at.
constexpr int kPreviewDpi = 150;

// Draws the first record's pages of a class's PDF as PNG pictures into the folder:
// NN.png for a one-page certificate, NN-1.png, NN-2.png and so on for more. Every
// record has as many pages as the template, so the first record's are the document's
// pages divided by its records. Returns the pictures written; empty, with the reason
// in error, when the PDF cannot be read or a picture not written.
QStringList drawFirstRecord(const QString& pdfPath, int records, const QString& folder, const QString& name,
                            QString& error);

}  // namespace office::pdf
