#pragma once

#include <QDate>
#include <QString>
#include <functional>

#include "text/ChineseNumerals.h"

namespace generation {

// The two files a folder of the teacher's holds, and the samples are made as.
inline const QString kTemplateFileName = QStringLiteral("毕业证.dot");
inline const QString kRosterFileName = QStringLiteral("毕业证数据.xls");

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
  // Asked, with the list, when every certificate prints as its template shows but some
  // values are too long for their boxes: whether to write them so. Without it they are
  // refused.
  std::function<bool(const QString& question)> printCutValues = {};
  // Every certificate is read back before any is written; the benchmark alone turns it
  // off, to show what it costs.
  bool proveBeforeWriting = true;
};

// The template and the roster of a folder, joined as they stand: a folder that ends in
// "/" gives a doubled separator, which the file system reads as one.
QString templatePathIn(const QString& folder);
QString rosterPathIn(const QString& folder);

// A run of the template and roster in folder into outputFolder, on the given day, its
// roster backed up where every front end keeps its backups.
RunInputs runInputsFor(const QString& folder, const QString& outputFolder, const QString& schoolNumber,
                       const text::DayNumeralTable& dayNumerals, const QDate& today);

}  // namespace generation
