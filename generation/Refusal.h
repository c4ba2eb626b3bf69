#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace generation {

// Why a run does not go on, told to the teacher: the message in words the teacher can
// act on. Every check returns one, or nothing when it passes; a failed engine operation
// is an exception instead (OfficeError). The main window stays open after a refusal,
// with its folders, so that the teacher can mend what it names and press 确定 again.
struct Refusal {
  QString text;
  bool informationIcon = false;
  // The engine's own words, for the message box's details.
  QString details = {};
  // What kind of fault it tells of, for programs that read it ("emptyRows"), and the
  // rows it names of the sheet it names ("附件", or "统计表" for ticks), as the file
  // holds them.
  QString kind = {};
  std::vector<int> rows = {};
};

inline Refusal kinded(Refusal refusal, QString kind, std::vector<int> rows = {}) {
  refusal.kind = std::move(kind);
  refusal.rows = std::move(rows);
  return refusal;
}

// What every check returns.
using Check = std::optional<Refusal>;

// What the checks of several kinds of fault find, one refusal per kind found, in the
// order they look: a run refuses with the first; a check of the files lists them all.
using Findings = std::vector<Refusal>;

inline void note(Findings& found, Check check) {
  if (check) found.push_back(std::move(*check));
}

inline void note(Findings& found, Findings more) {
  for (Refusal& refusal : more) found.push_back(std::move(refusal));
}

}  // namespace generation
