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
  // Ends the office processes at once, so that a call waiting on them returns with an
  // error; safe to call from a signal handler.
  virtual void abandon() noexcept = 0;
};

}  // namespace office
