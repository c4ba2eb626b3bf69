/*
 * Runs the roster's saving close on a second thread, its outcome kept in a shared future that is
 * invalid until start().
 */
#include "generation/RosterSave.h"

#include <utility>

namespace generation {

RosterSave::~RosterSave() {
  if (saved_.valid()) saved_.wait();
}

void RosterSave::start(std::unique_ptr<office::Workbook> workbook) {
  saved_ = std::async(std::launch::async, [workbook = std::move(workbook)] { workbook->close(true); }).share();
}

void RosterSave::finished() const {
  if (saved_.valid()) saved_.get();
}

}  // namespace generation
