#include "office/libreoffice/LoEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "office/libreoffice/LoWordProcessor.h"

namespace office::lo {

void LoEngine::classesComing(int classes) {
  const int further = instancesFor(classes, instanceLimit_) - 1;
  if (startedAhead_ && helpers_) {
    helpers_->grow(further);
    return;
  }
  if (keepHelpers_ && helpers_ && helpers_->size() >= further && helpers_->allRunning()) return;
  helpers_.reset();
  if (further > 0) helpers_ = std::make_unique<InstancePool>(programDir_, further, instance_.profileFolder());
}

void LoEngine::startInstancesAhead(int classes, const QStringList& warmUpDocuments) {
  keepHelpers_ = true;
  startedAhead_ = true;
  const int further =
      classes == 1 ? partInstancesFor(kMostPartInstances, instanceLimit_) : instancesFor(classes, instanceLimit_) - 1;
  if (helpers_ && helpers_->size() >= further && helpers_->allRunning()) return;
  // Copied, so that the caller's copies may go while the instances start.
  QStringList copies;
  for (const QString& document : warmUpDocuments) {
    const QString copy =
        QDir(instance_.workFolder())
            .filePath(QStringLiteral("warm-up-%1.").arg(copies.size()) + QFileInfo(document).suffix().toLower());
    QFile::remove(copy);
    if (QFile::copy(document, copy)) copies << copy;
  }
  besideSpreadsheet_.reset();
  helpers_.reset();
  if (further > 0) {
    helpers_ = std::make_unique<InstancePool>(programDir_, further, instance_.profileFolder(), copies);
  }
}

Spreadsheet* LoEngine::spreadsheetBeside() {
  if (!startedAhead_ || !helpers_) return nullptr;
  // The last that is up, warmed up and still there, one that has opened a workbook
  // before others (an instance added for a run of many classes has not); none is waited
  // for. A merge takes further instances from the first on: a roster saved beside while
  // the classes are merged keeps off the instances of the first classes.
  const Instance* chosen = nullptr;
  for (int i = helpers_->size() - 1; i >= 0; --i) {
    const Instance* instance = helpers_->waitUntilUp(i, [] { return true; });
    if (!instance || !instance->warm() || instance->gone()) continue;
    if (!chosen) chosen = instance;
    if (instance->openedWorkbook()) {
      chosen = instance;
      break;
    }
  }
  if (!chosen) return nullptr;
  if (!besideSpreadsheet_ || &besideSpreadsheet_->instance() != chosen) besideSpreadsheet_.emplace(*chosen);
  return &*besideSpreadsheet_;
}

// The word phase shares the spreadsheet's instance, and stores on the helpers too.
std::unique_ptr<WordProcessor> LoEngine::startWordProcessor() {
  return std::make_unique<LoWordProcessor>(instance_, helpers_, keepHelpers_, instanceLimit_);
}

}  // namespace office::lo
