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

// Where a character stands in the direction its line runs: from the left, or for
// turned text from the top or the bottom.
double alongItsLine(const PrintedCharacter& character);

// A page's characters read two ways, since neither alone keeps every text together:
// as poppler reads the page, by its blocks (a box's lines one after the other), and
// line by line across the page (a line that another box's text stands in the middle of,
// in poppler's reading, whole), each line in the direction it runs. And the page's size
// in millimetres.
struct PrintedPage {
  QSizeF size;
  std::vector<PrintedCharacter> characters;
  std::vector<PrintedCharacter> byLine;
};

// Every page of a PDF file; empty, with the reason in error, when it cannot be read.
std::vector<PrintedPage> readPrintedPages(const QString& pdfPath, QString& error);

}  // namespace office::pdf
