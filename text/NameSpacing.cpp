#include "text/NameSpacing.h"

#include <QList>

namespace text {

namespace {
const QChar kIdeographicSpace(0x3000);
}  // namespace

std::optional<QString> spacedName(const QString& name) {
  // Counted in characters, not UTF-16 units: 𠮷 is one character, as 李 is. A lone
  // surrogate comes out of the conversion as U+FFFD, so none is ever written back.
  const auto characters = name.toUcs4();
  if (characters.isEmpty() || characters.size() > 2) return std::nullopt;
  const char32_t first = characters.front();
  const char32_t last = characters.back();
  return QString::fromUcs4(&first, 1) + kIdeographicSpace + QString::fromUcs4(&last, 1);
}

}  // namespace text
