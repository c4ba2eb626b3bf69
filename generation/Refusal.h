#pragma once

#include <QString>
#include <optional>

namespace generation {

// Why a run does not go on, told to the teacher: the message in words the teacher can
// act on, and what becomes of the main window. Every check returns one, or nothing
// when it passes; a failed engine operation is an exception instead (OfficeError).
struct Refusal {
  // A refusal before the roster is opened leaves the window open, so that the teacher
  // can mend what it names and press 确定 again; once the roster was opened, the window
  // closes, as at the end of every run.
  enum class Window { StaysOpen, Closes };

  QString text;
  Window window = Window::Closes;
  bool informationIcon = false;
  // The engine's own words, for the message box's details.
  QString details = {};

  static Refusal beforeOpening(QString text) { return {std::move(text), Window::StaysOpen}; }
};

// What every check returns.
using Check = std::optional<Refusal>;

}  // namespace generation
