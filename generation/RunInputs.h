#pragma once

#include <QDate>
#include <QString>

#include "text/ChineseNumerals.h"

namespace generation {

// The school number a run is given unless the teacher types another.
inline const QString kDefaultSchoolNumber = QStringLiteral("1360827");

// What the main window hands to a run.
struct RunInputs {
  QString templatePath;  // <folder>/毕业证.dot
  QString rosterPath;    // <folder>/毕业证数据.xls
  QString outputFolder;  // the text of the output-folder box
  QString schoolNumber;  // the text of the school-number box
  text::DayNumeralTable dayNumerals;
  QDate today;
  // Where the roster is copied before each save (see backUpRoster).
  QString backupFolder;
  // Where each class's document is also exported as PDF (NN.pdf), or none if empty.
  QString pdfFolder = {};
};

}  // namespace generation
