#pragma once

#include <QString>
#include <memory>

#include "office/Spreadsheet.h"
#include "office/WordProcessor.h"

namespace office {

// One running office instance, hidden, private to this program. Destroying it ends
// the instance.
class Engine {
 public:
  virtual ~Engine() = default;

  virtual Spreadsheet& spreadsheet() = 0;
  // A word processor for one run, hidden.
  virtual std::unique_ptr<WordProcessor> startWordProcessor() = 0;
};

}  // namespace office
