#pragma once

#include <QDate>
#include <QString>

#include "text/ChineseNumerals.h"

namespace generation {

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
};

}  // namespace generation
