/*
 * Charges operations on a spreadsheet, its workbooks and its sheets to one shared count before
 * passing them on to the real objects. open() wraps the workbook it gets, and that workbook wraps
 * the sheets it hands out. The wrappers hold the same shared_ptr, so the count runs on across them
 * and failed() sees the sum.
 */
#include "tests/support/FailingSpreadsheet.h"

namespace testsupport {

namespace {

using Budget = std::shared_ptr<FailingSpreadsheet::Budget>;

void spend(const Budget& budget) {
  // Starting from 2, two calls return here and leave 0; the third goes on with left at -1. The
  // count keeps falling after that, so the test for -1 sets the fault off once, while without a
  // fault each later call throws as well.
  if (budget->left-- > 0) return;
  if (!budget->fault) throw office::OfficeError(office::OfficeError::SpreadsheetFailed, QStringLiteral("模拟的故障"));
  if (budget->left == -1) budget->fault();
}

class FailingWorksheet : public office::Worksheet {
 public:
  FailingWorksheet(office::Worksheet& inner, Budget budget) : inner_(inner), budget_(std::move(budget)) {}

  // The comma operator finishes spend() first, so a call that throws does not reach the real
  // sheet.
  int rowCount() const override { return spend(budget_), inner_.rowCount(); }
  int lastFilledRow(int column) const override { return spend(budget_), inner_.lastFilledRow(column); }
  int lastFilledColumn() const override { return spend(budget_), inner_.lastFilledColumn(); }
  office::CellBlock values(const QString& address) const override { return spend(budget_), inner_.values(address); }
  bool hasMergedCells(const QString& address) const override { return spend(budget_), inner_.hasMergedCells(address); }
  int mergedRowsFrom(const QString& cell) const override { return spend(budget_), inner_.mergedRowsFrom(cell); }
  QString fontName(const QString& cell) const override { return spend(budget_), inner_.fontName(cell); }
  bool isProtected() const override { return spend(budget_), inner_.isProtected(); }
  bool holdsFormulasOrFormattedText(const QString& address) const override {
    return spend(budget_), inner_.holdsFormulasOrFormattedText(address);
  }
  std::vector<int> rowsWithErrors(const QString& address) const override {
    return spend(budget_), inner_.rowsWithErrors(address);
  }
  void setValues(const QString& address, const office::CellBlock& values) override {
    spend(budget_);
    inner_.setValues(address, values);
  }
  void clearContents() override {
    spend(budget_);
    inner_.clearContents();
  }
  void sortRowsByColumn(const QString& address, int keyColumn) override {
    spend(budget_);
    inner_.sortRowsByColumn(address, keyColumn);
  }

 private:
  office::Worksheet& inner_;
  Budget budget_;
};

class FailingWorkbook : public office::Workbook {
 public:
  FailingWorkbook(std::unique_ptr<office::Workbook> inner, Budget budget)
      : inner_(std::move(inner)), budget_(std::move(budget)) {}

  QStringList sheetNames() const override { return spend(budget_), inner_->sheetNames(); }
  bool holdsLock() const override { return inner_->holdsLock(); }
  office::Worksheet& sheet(const QString& name) override {
    spend(budget_);
    // If inner_->sheet() throws, the slot stays empty and the next call for that name tries again.
    auto& slot = sheets_[name];
    if (!slot) slot = std::make_unique<FailingWorksheet>(inner_->sheet(name), budget_);
    return *slot;
  }
  void close(bool saveChanges) override {
    // A failing save still closes, as the real one does.
    if (saveChanges && budget_->left <= 0 && !budget_->fault) {
      inner_->close(false);
      // left is 0 or below here, so this throws and the real workbook is not closed a second time.
      spend(budget_);
    }
    spend(budget_);
    inner_->close(saveChanges);
  }

 private:
  // Declared before sheets_ and so destroyed after it: the wrappers refer to sheets reached
  // through this workbook.
  std::unique_ptr<office::Workbook> inner_;
  Budget budget_;
  std::map<QString, std::unique_ptr<FailingWorksheet>> sheets_;
};

}  // namespace

std::unique_ptr<office::Workbook> FailingSpreadsheet::open(const QString& path) {
  spend(budget_);
  return std::make_unique<FailingWorkbook>(inner_.open(path), budget_);
}

}  // namespace testsupport
