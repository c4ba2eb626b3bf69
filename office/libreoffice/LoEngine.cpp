#include "office/libreoffice/LoEngine.h"

#include "office/libreoffice/LoWordProcessor.h"

namespace office::lo {

void LoEngine::classesComing(int classes) {
  const int further = instancesFor(classes, instanceLimit_) - 1;
  if (keepHelpers_ && helpers_ && helpers_->size() >= further && helpers_->allRunning()) return;
  helpers_.reset();
  if (further > 0) helpers_ = std::make_unique<InstancePool>(programDir_, further, instance_.profileFolder());
}

// The word phase shares the spreadsheet's instance, and stores on the helpers too.
std::unique_ptr<WordProcessor> LoEngine::startWordProcessor() {
  return std::make_unique<LoWordProcessor>(instance_, helpers_, keepHelpers_, instanceLimit_);
}

}  // namespace office::lo
