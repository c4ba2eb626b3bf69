/*
 * Turns a template into a calibration print order: the office outlines the text boxes and exports
 * a PDF, the PDF's page is measured, and scales and crosshairs are computed to fit it. The marks
 * travel beside the page in the order, not inside the exported PDF, and are drawn when the print
 * file is written. Coordinates are millimetres from the top left corner.
 */
#include "generation/CalibrationSheet.h"

#include <QDir>

namespace generation {

namespace {

// The scales stand this far in from the paper's edge, where every printer prints.
constexpr double kScaleInsetMm = 8;
constexpr double kCrosshairInsetMm = 15;
constexpr double kCrosshairArmMm = 5;
constexpr double kLabelPt = 5;

// Tick length shows the rank of a millimetre: 20 gets 4 mm and a number, 25 gets 2.5 mm, 23 gets
// 1.5 mm. The length is cut to whole millimetres, so 209.9 ends at 209.
void addScaleTicks(office::pdf::Marks& marks, double length, bool alongTop) {
  for (int mm = 0; mm <= static_cast<int>(length); ++mm) {
    const double tick = mm % 10 == 0 ? 4 : mm % 5 == 0 ? 2.5 : 1.5;
    if (alongTop) {
      marks.lines.push_back({double(mm), kScaleInsetMm, double(mm), kScaleInsetMm + tick, 0.1});
      if (mm % 10 == 0 && mm > 0) marks.labels.push_back({mm + 0.4, kScaleInsetMm + 4, kLabelPt, QString::number(mm)});
    } else {
      marks.lines.push_back({kScaleInsetMm, double(mm), kScaleInsetMm + tick, double(mm), 0.1});
      if (mm % 10 == 0 && mm > 0)
        marks.labels.push_back({kScaleInsetMm + 4.5, mm + 0.8, kLabelPt, QString::number(mm)});
    }
  }
}

}  // namespace

office::pdf::Marks calibrationMarks(const office::PaperSize& paper) {
  office::pdf::Marks marks;
  marks.lines.push_back({0, kScaleInsetMm, paper.widthMm, kScaleInsetMm, 0.1});
  marks.lines.push_back({kScaleInsetMm, 0, kScaleInsetMm, paper.heightMm, 0.1});
  addScaleTicks(marks, paper.widthMm, true);
  addScaleTicks(marks, paper.heightMm, false);
  for (const double x : {kCrosshairInsetMm, paper.widthMm - kCrosshairInsetMm}) {
    for (const double y : {kCrosshairInsetMm, paper.heightMm - kCrosshairInsetMm}) {
      marks.lines.push_back({x - kCrosshairArmMm, y, x + kCrosshairArmMm, y, 0.1});
      marks.lines.push_back({x, y - kCrosshairArmMm, x, y + kCrosshairArmMm, 0.1});
    }
  }
  return marks;
}

PrintOrder calibrationOrder(office::Engine& engine, const QString& templatePath, const QString& folder) {
  const QString pdf = QDir(folder).filePath(QStringLiteral("calibration-template.pdf"));
  {
    auto word = engine.startWordProcessor();
    office::MainDocument& document = word->newDocument(templatePath);
    document.outlineTextBoxes();
    document.exportAsPdf(pdf);
    word->quit();
  }
  PrintOrder order;
  order.pages = {{pdf, 0}};
  // The export must be finished by here, since the page size is read from the file it wrote.
  order.marks = calibrationMarks(office::pdf::pageSize(pdf));
  order.title = QStringLiteral("毕业证 校准页");
  return order;
}

}  // namespace generation
