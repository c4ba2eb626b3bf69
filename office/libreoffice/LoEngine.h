#pragma once

#include <memory>
#include <optional>

#include "office/Engine.h"
#include "office/libreoffice/Instance.h"
#include "office/libreoffice/InstancePool.h"
#include "office/libreoffice/LoSpreadsheet.h"
#include "office/libreoffice/SafeStore.h"

namespace office::lo {

// The engine: a private LibreOffice instance serving both the spreadsheet and the word
// processor, and the further instances (up to kMaxInstances in all) that store a run's
// documents in parallel.
class LoEngine : public Engine {
 public:
  explicit LoEngine(const QString& programDir)
      : programDir_(programDir), instance_(programDir), spreadsheet_(instance_) {}

  Spreadsheet& spreadsheet() override { return spreadsheet_; }
  void classesComing(int classes) override;
  void keepInstancesBetweenRuns() override { keepHelpers_ = true; }
  void startInstancesAhead(int classes, const QStringList& warmUpDocuments) override;
  Spreadsheet* spreadsheetBeside() override;
  void removeLeftoversIn(const QString& folder) override { removePartsOfDeadCopies(folder); }
  void setInstanceLimit(int most) override { instanceLimit_ = most; }
  std::unique_ptr<WordProcessor> startWordProcessor() override;
  void abandon() noexcept override { Instance::abandonAll(); }

  const Instance& instance() const { return instance_; }
  Instance& instance() { return instance_; }

 private:
  QString programDir_;
  Instance instance_;
  LoSpreadsheet spreadsheet_;
  int instanceLimit_ = kMaxInstances;
  std::unique_ptr<InstancePool> helpers_;
  bool keepHelpers_ = false;
  // The further instances were started ahead: a run may prepare its roster on one of
  // them, so that they are never ended for a run, only added to.
  bool startedAhead_ = false;
  std::optional<LoSpreadsheet> besideSpreadsheet_;
};

}  // namespace office::lo
