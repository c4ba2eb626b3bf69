/*
 * Listens to a run's progress signal and writes it to a stream in one of two ways, chosen once at
 * construction by whether the stream is a terminal. A terminal gets a bar redrawn in place; other
 * streams get whole lines, thinned out by remembering the last step shown.
 */
#include "batch/TerminalProgress.h"

#include <unistd.h>

#include <QObject>
#include <utility>

namespace batch {

namespace {

constexpr int kBarWidth = 24;

}  // namespace

TerminalProgress::TerminalProgress(generation::RunProgress& progress, std::FILE* out, QString label)
    : out_(out), label_(std::move(label)), terminal_(isatty(fileno(out)) == 1) {
  // The connection is bound to progress, not to this object, so no step may be signalled once this
  // object is gone.
  QObject::connect(&progress, &generation::RunProgress::advanced, &progress,
                   [this](const QString& step, int done, int total) { show(step, done, total); });
}

TerminalProgress::~TerminalProgress() {
  // The bar leaves the cursor on its own line; this ends it for whatever is printed next.
  if (barShown_) std::fputs("\n", out_);
  std::fflush(out_);
}

void TerminalProgress::show(const QString& step, int done, int total) {
  if (terminal_) {
    drawBar(step, done, total);
    return;
  }
  // The steps before the records come once each; the records by tenths.
  const int tenth = total > 0 ? done * 10 / total : 0;
  // With 45 records, 4 done is still tenth 0 and 5 done is tenth 1, so a line is written there.
  // Steps with a total of 1 may share the same tenth, so they are told apart by their text.
  // lastTenth_ starts at -1, which lets the first step through.
  if (total != lastTotal_ || tenth != lastTenth_ || (total == 1 && step != lastStep_)) writeLine(step);
  lastTotal_ = total;
  lastTenth_ = tenth;
  lastStep_ = step;
}

void TerminalProgress::drawBar(const QString& step, int done, int total) {
  // 500 of 1000 fills 12 of the 24 places. The two parts add up to the full width as long as done
  // does not exceed total.
  const int filled = total > 0 ? done * kBarWidth / total : 0;
  const QString bar = QString(filled, QLatin1Char('#')) + QString(kBarWidth - filled, QLatin1Char('-'));
  // Back to the line's start, the line cleared: the bar is redrawn in place.
  std::fprintf(out_, "\r\033[K%s[%s] %s", label_.toUtf8().constData(), bar.toUtf8().constData(),
               step.toUtf8().constData());
  std::fflush(out_);
  barShown_ = true;
}

void TerminalProgress::writeLine(const QString& step) {
  std::fprintf(out_, "%s%s\n", label_.toUtf8().constData(), step.toUtf8().constData());
  std::fflush(out_);
}

}  // namespace batch
