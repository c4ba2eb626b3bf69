#pragma once

#include <QFont>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace shell {

// Window layouts are designed in twips: 15 to a pixel at 96 dpi. Qt's device-
// independent pixels are those 96-dpi pixels; the screen's pixel ratio scales them.
constexpr int twips(int value) { return value / 15; }

inline void placeInTwips(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

// The design's Windows fonts, with the fallbacks fontconfig offers on Linux.
inline QFont designFont(const QString& family, double points) {
  QFont font;
  QStringList families{family};
  if (family == QStringLiteral("微软雅黑")) families << QStringLiteral("Microsoft YaHei");
  if (family == QStringLiteral("宋体")) families << QStringLiteral("SimSun") << QStringLiteral("Noto Serif CJK SC");
  if (family == QStringLiteral("黑体")) families << QStringLiteral("SimHei");
  families << QStringLiteral("Noto Sans CJK SC");
  font.setFamilies(families);
  font.setPointSizeF(points);
  return font;
}

}  // namespace shell
