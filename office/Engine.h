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
  // Starts further office instances in the background, for the next word processor to
  // store its documents on in parallel, and ends those started before; 0 ends them.
  virtual void setHelpers(int count) = 0;
  // A word processor for one run, hidden, with the helpers started for it.
  virtual std::unique_ptr<WordProcessor> startWordProcessor() = 0;
  // Ends all its office processes at once, so that a call waiting on them returns with
  // an error; safe to call from a signal handler.
  virtual void abandon() noexcept = 0;
};

}  // namespace office
