#include "generation/OfficeWarmUp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "generation/Roster.h"
#include "generation/RunInputs.h"
#include "generation/RunLog.h"
#include "office/OfficeError.h"

namespace generation {

void warmUpOffice(office::Engine& engine, const QString& samplesFolder) {
  const QTemporaryDir copies;
  const QString templateCopy = copies.filePath(kTemplateFileName);
  const QString rosterCopy = copies.filePath(kRosterFileName);
  if (!copies.isValid() || !QFile::copy(templatePathIn(samplesFolder), templateCopy) ||
      !QFile::copy(rosterPathIn(samplesFolder), rosterCopy)) {
    qCInfo(runLog).noquote() << "the office is not warmed up: no samples in" << samplesFolder;
    return;
  }
  QElapsedTimer timer;
  timer.start();
  try {
    {
      auto word = engine.startWordProcessor();
      word->setVisible(false);
      office::MainDocument& document = word->newDocument(templateCopy);
      document.exportAsPdf(copies.filePath(QStringLiteral("sample.pdf")));
      // The merge's own steps, one made-up record merged into a copy: the office reads
      // in what it needs for them on first use (its first class loaded 75 ms slower and
      // closed 40 ms slower than later ones).
      document.attachDataSource(
          rosterCopy, roster::kPrintSheet,
          {{office::CellValue::ofText(QStringLiteral("姓名"))}, {office::CellValue::ofText(QStringLiteral("样例"))}});
      document.mergeToFiles({{1, 1, copies.filePath(QStringLiteral("sample.doc"))}});
      word->quit();
    }
    auto book = engine.spreadsheet().open(rosterCopy);
    book->close(false);
    // A teacher's run is most often of one class, which lays its certificates out on
    // further instances, and prepares its roster on one of them: they start now and warm
    // up on copies of the samples, on their own threads.
    engine.startInstancesAhead(1, {templateCopy, rosterCopy});
    qCInfo(runLog).noquote() << QStringLiteral("the office is warmed up in %1 ms").arg(timer.elapsed());
  } catch (const office::OfficeError& error) {
    qCWarning(runLog).noquote() << "the office's warm-up failed:" << error.description() << "\n" << error.details();
  }
}

}  // namespace generation
