#pragma once

#include <functional>
#include <map>
#include <memory>

#include "office/Engine.h"
#include "office/OfficeError.h"
#include "office/Spreadsheet.h"

namespace testsupport {

// Wraps a real spreadsheet and lets its operations fail from the N-th one on, as a
// disk that fills up after N bytes would: each operation on the application, a
// workbook or a sheet counts one. Given a fault, the N-th operation sets it off (the
// office killed, say) and goes on to the engine, to fail there as it really would.
class FailingSpreadsheet : public office::Spreadsheet {
 public:
  struct Budget {
    int left;
    std::function<void()> fault;
  };

  FailingSpreadsheet(office::Spreadsheet& inner, int operationsBeforeFailure, std::function<void()> fault = {})
      : inner_(inner), budget_(std::make_shared<Budget>(Budget{operationsBeforeFailure, std::move(fault)})) {}

  bool visible() const override { return inner_.visible(); }
  void setVisible(bool visible) override { inner_.setVisible(visible); }
  void setScreenUpdating(bool on) override { inner_.setScreenUpdating(on); }
  std::unique_ptr<office::Workbook> open(const QString& path) override;
  std::optional<office::FileHolder> holderOf(const QString& path) const override { return inner_.holderOf(path); }

  // True when the budget ran out during the run.
  bool failed() const { return budget_->left < 0; }
  // How many operations may still be made before one fails.
  int operationsLeft() const { return budget_->left; }

 private:
  office::Spreadsheet& inner_;
  std::shared_ptr<Budget> budget_;
};

// An engine whose spreadsheet is another one (a failing one), its word processor the
// inner engine's. Beside, the other one is the spreadsheet on a further instance, the
// inner engine's own spreadsheet stays.
class EngineWithSpreadsheet : public office::Engine {
 public:
  enum class Where { OwnInstance, Beside };

  EngineWithSpreadsheet(office::Engine& inner, office::Spreadsheet& spreadsheet, Where where = Where::OwnInstance)
      : inner_(inner), spreadsheet_(spreadsheet), where_(where) {}

  office::Spreadsheet& spreadsheet() override { return where_ == Where::Beside ? inner_.spreadsheet() : spreadsheet_; }
  void classesComing(int classes) override { inner_.classesComing(classes); }
  void keepInstancesBetweenRuns() override { inner_.keepInstancesBetweenRuns(); }
  void startInstancesAhead(int classes, const QStringList& warmUpDocuments) override {
    inner_.startInstancesAhead(classes, warmUpDocuments);
  }
  void setInstanceLimit(int most) override { inner_.setInstanceLimit(most); }
  // The failing spreadsheet is the one the run prepares the roster on.
  office::Spreadsheet* spreadsheetBeside() override { return where_ == Where::Beside ? &spreadsheet_ : nullptr; }
  void removeLeftoversIn(const QString& folder) override { inner_.removeLeftoversIn(folder); }
  std::unique_ptr<office::WordProcessor> startWordProcessor() override { return inner_.startWordProcessor(); }
  void abandon() noexcept override { inner_.abandon(); }

 private:
  office::Engine& inner_;
  office::Spreadsheet& spreadsheet_;
  const Where where_;
};

}  // namespace testsupport
