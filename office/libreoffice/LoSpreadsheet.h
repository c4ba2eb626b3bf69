#pragma once

#include "office/Spreadsheet.h"
#include "office/libreoffice/Instance.h"

namespace office::lo {

class LoSpreadsheet : public Spreadsheet {
 public:
  explicit LoSpreadsheet(const Instance& instance) : instance_(instance) {}

  bool visible() const override { return visible_; }
  void setVisible(bool visible) override { visible_ = visible; }
  // The instance is headless: it never draws, so there is nothing to switch.
  void setScreenUpdating(bool) override {}
  std::unique_ptr<Workbook> open(const QString& path) override;
  std::optional<FileHolder> holderOf(const QString& path) const override;
  const Instance& instance() const { return instance_; }

 private:
  const Instance& instance_;
  // Nothing is ever shown: this only answers truthfully.
  bool visible_ = false;
};

// Saves a workbook into its own file in the format it was loaded with, keeping the
// fonts Excel gave its cells (see keepExcelFonts).
void saveWorkbook(const Instance& instance, const Reference<css::lang::XComponent>& document, const QString& path);

}  // namespace office::lo
