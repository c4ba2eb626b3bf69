#pragma once

#include <map>
#include <memory>

#include "office/OfficeError.h"
#include "office/Spreadsheet.h"

namespace testsupport {

// Wraps a real spreadsheet and lets its operations fail from the N-th one on, as a
// disk that fills up after N bytes would: each operation on the application, a
// workbook or a sheet counts one.
class FailingSpreadsheet : public office::Spreadsheet {
 public:
  FailingSpreadsheet(office::Spreadsheet& inner, int operationsBeforeFailure)
      : inner_(inner), budget_(std::make_shared<int>(operationsBeforeFailure)) {}

  bool visible() const override { return inner_.visible(); }
  void setVisible(bool visible) override { inner_.setVisible(visible); }
  void setScreenUpdating(bool on) override { inner_.setScreenUpdating(on); }
  std::unique_ptr<office::Workbook> open(const QString& path) override;

  // True when the budget ran out during the run.
  bool failed() const { return *budget_ < 0; }

 private:
  office::Spreadsheet& inner_;
  std::shared_ptr<int> budget_;
};

}  // namespace testsupport
