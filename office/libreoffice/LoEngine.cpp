#include "office/libreoffice/LoEngine.h"

#include "office/libreoffice/LoWordProcessor.h"

namespace office::lo {

// The word phase shares the spreadsheet's instance: a second one would cost its
// start-up (1.5-2 s) for no gain in a run that merges one class after another.
std::unique_ptr<WordProcessor> LoEngine::startWordProcessor() { return std::make_unique<LoWordProcessor>(instance_); }

}  // namespace office::lo
