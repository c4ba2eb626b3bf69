#pragma once

#include <QString>
#include <vector>

#include "office/PrintService.h"

namespace office::pdf {

// A page of a PDF: its file and its index there (0-based).
struct PageOf {
  QString pdfPath;
  int page = 0;
};

// How far the printer's paper lies from where it should: what prints is moved by as
// much, right and down.
struct Shift {
  double rightMm = 0;
  double downMm = 0;
};

// Marks drawn on a page in black: lines and labels of ASCII text, at millimetres from
// the page's top left corner (a label's point is the left end of its base line).
struct Marks {
  struct Line {
    double x1, y1, x2, y2;
    double widthMm = 0.1;
  };
  struct Label {
    double x, y;
    double sizePt;
    QString text;
  };
  std::vector<Line> lines = {};
  std::vector<Label> labels = {};
};

int pageCount(const QString& pdfPath);
// The paper of the page: its media box, in millimetres.
PaperSize pageSize(const QString& pdfPath, int page = 0);

// Writes the pages, in the order given, into one PDF at path, each with the marks drawn
// over it and all of it moved by the shift: the pages' own drawing operators are kept,
// so that a line keeps its length and a word its glyphs. The file appears whole or not
// at all. Throws std::runtime_error when a PDF cannot be read or the file written.
void writePages(const std::vector<PageOf>& pages, const Shift& shift, const QString& path, const Marks& marks = {});

}  // namespace office::pdf
