#pragma once

#include <memory>

#include "office/Engine.h"
#include "office/libreoffice/Instance.h"
#include "office/libreoffice/LoSpreadsheet.h"

namespace office::lo {

// The engine: one private LibreOffice instance serving both the spreadsheet and the
// word processor.
class LoEngine : public Engine {
 public:
  explicit LoEngine(const QString& programDir) : instance_(programDir), spreadsheet_(instance_) {}

  Spreadsheet& spreadsheet() override { return spreadsheet_; }
  std::unique_ptr<WordProcessor> startWordProcessor() override;
  void abandon() noexcept override { instance_.abandon(); }

  const Instance& instance() const { return instance_; }
  Instance& instance() { return instance_; }

 private:
  Instance instance_;
  LoSpreadsheet spreadsheet_;
};

}  // namespace office::lo
