#include "text/NameSpacing.h"

namespace text {

namespace {
const QChar kIdeographicSpace(0x3000);
}  // namespace

std::optional<QString> spacedName(const QString& name) {
  if (name.isEmpty() || name.size() > 2) return std::nullopt;
  return QString(name.front()) + kIdeographicSpace + name.back();
}

}  // namespace text
