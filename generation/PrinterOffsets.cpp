/*
 * Reads, writes and stores a printer's paper offset. The text form links the parts: keepOffset
 * stores what text() writes, and offsetFor reads it back through offsetOfText, so a change to
 * either form must keep the other able to read it.
 */
#include "generation/PrinterOffsets.h"

#include <QRegularExpression>
#include <QSettings>
#include <cmath>

namespace generation {

namespace {

constexpr int kFarthestTenths = 500;

QString tenths(int value) { return QString::number(value / 10.0, 'f', 1); }

// A printer's name may hold what QSettings reads as a group separator.
QString settingsKey(const QString& printer) {
  // Percent-encoding turns "/" into %2F, so a printer's name stays one key within the group.
  return QStringLiteral("printerOffsets/") + QString::fromLatin1(printer.toUtf8().toPercentEncoding());
}

}  // namespace

QString PrinterOffset::text() const { return tenths(rightTenths) + QLatin1Char(',') + tenths(downTenths); }

QString PrinterOffset::described() const {
  return QStringLiteral("向右 %1 毫米、向下 %2 毫米").arg(tenths(rightTenths), tenths(downTenths));
}

std::optional<PrinterOffset> offsetOfText(const QString& text) {
  static const QRegularExpression pattern(
      QStringLiteral("^\\s*([-+]?\\d+(?:\\.\\d)?)\\s*,\\s*([-+]?\\d+(?:\\.\\d)?)\\s*$"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return std::nullopt;
  // Rounded to the nearest tenth, for a product such as 2.3 * 10 need not be exact in binary.
  const auto inTenths = [&](int group) { return static_cast<int>(std::lround(match.captured(group).toDouble() * 10)); };
  const PrinterOffset offset{inTenths(1), inTenths(2)};
  // Both limits are inclusive: 50.0 becomes 500 and passes, 50.1 becomes 501 and gives none.
  if (std::abs(offset.rightTenths) > kFarthestTenths || std::abs(offset.downTenths) > kFarthestTenths) {
    return std::nullopt;
  }
  return offset;
}

PrinterOffset offsetFor(const QString& printer) {
  // A missing entry reads as empty text, which the pattern rejects, so it ends as the zero offset,
  // as does an entry that cannot be read.
  return offsetOfText(QSettings().value(settingsKey(printer)).toString()).value_or(PrinterOffset{});
}

void keepOffset(const QString& printer, const PrinterOffset& offset) {
  QSettings settings;
  settings.setValue(settingsKey(printer), offset.text());
}

}  // namespace generation
