#pragma once

#include <future>
#include <memory>

#include "office/Spreadsheet.h"

namespace generation {

// The prepared roster's saving close, on a thread of its own while the certificates are
// merged on another instance of the office. No certificate takes its place before the
// roster it comes from is saved (finished()), and nothing ends the run before the save
// has: the roster is either saved whole or left as it was, never half written.
class RosterSave {
 public:
  RosterSave() = default;
  RosterSave(const RosterSave&) = delete;
  RosterSave& operator=(const RosterSave&) = delete;
  // Waits for a save still under way; its failure is then not told here.
  ~RosterSave();

  void start(std::unique_ptr<office::Workbook> workbook);
  // Waits for the save, if one was started; throws the office's failure of it.
  void finished() const;

 private:
  std::shared_future<void> saved_;
};

}  // namespace generation
