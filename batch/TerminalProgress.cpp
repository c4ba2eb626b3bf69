#include "batch/TerminalProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <QObject>
#include <algorithm>
#include <utility>

namespace batch {

namespace {

constexpr int kBarWidth = 24;
constexpr int kUsualColumns = 80;

// The terminal's width, as it is now: a window may be resized during a run.
int columnsOf(std::FILE* out) {
  winsize size{};
  if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kUsualColumns;
}

}  // namespace

namespace {

// The columns one UTF-16 unit adds: a wide character two, the second half of a pair none.
int columnsOfCharacter(QChar c) { return c.isLowSurrogate() ? 0 : (c.unicode() >= 0x1100 ? 2 : 1); }

}  // namespace

int displayWidth(const QString& text) {
  int width = 0;
  for (const QChar c : text) width += columnsOfCharacter(c);
  return width;
}

QString progressLine(const QString& label, int done, int total, const QString& step, int columns) {
  const int barWidth = std::clamp(columns / 4, 4, kBarWidth);
  const int filled = total > 0 ? std::clamp(done, 0, total) * barWidth / total : 0;
  const QString line = label + QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
                       QString(barWidth - filled, QLatin1Char('-')) + QStringLiteral("] ") + step;
  // The last column stays free: a terminal that wraps at it would push the line down.
  QString fitted;
  int width = 0;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line.at(i);
    const int next = columnsOfCharacter(c);
    if (width + next > columns - 1) break;
    width += next;
    fitted += c;
  }
  if (!fitted.isEmpty() && fitted.back().isHighSurrogate()) fitted.chop(1);
  return fitted;
}
TerminalProgress::TerminalProgress(generation::RunProgress& progress, std::FILE* out, QString label)
    : out_(out), label_(std::move(label)), terminal_(isatty(fileno(out)) == 1) {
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
  // Back to the line's start, the line cleared: the bar is redrawn in place.
  std::fprintf(out_, "\r\033[K%s", progressLine(label_, done, total, step, columnsOf(out_)).toUtf8().constData());
  std::fflush(out_);
  barShown_ = true;
}

void TerminalProgress::writeLine(const QString& step) {
  std::fprintf(out_, "%s%s\n", label_.toUtf8().constData(), step.toUtf8().constData());
  std::fflush(out_);
}

}  // namespace batch
