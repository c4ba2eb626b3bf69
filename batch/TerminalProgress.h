#pragma once

#include <QString>
#include <cstdio>

#include "generation/RunProgress.h"

namespace batch {

// How many columns a text takes on a terminal: a wide (Chinese) character two.
int displayWidth(const QString& text);

// The progress line as drawn: label, bar and step, cut to fit a terminal of the given
// width, so that a redraw never wraps and leaves a line behind.
QString progressLine(const QString& label, int done, int total, const QString& step, int columns);

// Shows a run's progress on standard error: on a terminal one line that a bar redraws
// record by record, as the window's progress shows; elsewhere (a log, a pipe) a plain
// line per step and per tenth of the records. label, if given, goes before each step.
class TerminalProgress {
 public:
  TerminalProgress(generation::RunProgress& progress, std::FILE* out, QString label = {});
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

 private:
  void show(const QString& step, int done, int total);
  void drawBar(const QString& step, int done, int total);
  void writeLine(const QString& step);

  std::FILE* out_;
  const QString label_;
  const bool terminal_;
  bool barShown_ = false;
  int lastTenth_ = -1;
  int lastTotal_ = 0;
  QString lastStep_;
};

}  // namespace batch
