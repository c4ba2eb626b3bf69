/*
 * Fills a run's inputs from one folder; the backup folder does not depend on it.
 */
#include "generation/RunInputs.h"

#include "generation/RosterBackup.h"

namespace generation {

QString templatePathIn(const QString& folder) { return folder + QLatin1Char('/') + kTemplateFileName; }

QString rosterPathIn(const QString& folder) { return folder + QLatin1Char('/') + kRosterFileName; }

RunInputs runInputsFor(const QString& folder, const QString& outputFolder, const QString& schoolNumber,
                       const text::DayNumeralTable& dayNumerals, const QDate& today) {
  // Members not listed keep their defaults: no PDF, no question about long values, certificates
  // read back before writing.
  return {templatePathIn(folder), rosterPathIn(folder), outputFolder, schoolNumber, dayNumerals, today,
          rosterBackupFolder()};
}

}  // namespace generation
