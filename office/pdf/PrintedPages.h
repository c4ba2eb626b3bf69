#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace office::pdf {

// One character as a PDF page draws it: its text (one code point), its box in
// millimetres from the page's top left corner, and the font and size that draw it.
// White space, which draws nothing, and a character drawn as a font's missing-glyph box
// (no text behind it, or no installed font has its glyph) are not among them.
struct PrintedCharacter {
  QString text;
  QRectF box;
  QString font;
  double size = 0;
  // How the text is turned, in quarter turns clockwise: 0 upright, 3 running upwards.
  int rotation = 0;
};

// A page's characters line by line, top to bottom, each line's in the direction it
// runs, and the page's size in millimetres.
struct PrintedPage {
  QSizeF size;
  std::vector<PrintedCharacter> characters;
};

// Every page of a PDF file; empty, with the reason in error, when it cannot be read.
std::vector<PrintedPage> readPrintedPages(const QString& pdfPath, QString& error);

}  // namespace office::pdf
