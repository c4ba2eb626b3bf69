/*
 * Paints the program's pictures in code instead of loading image files. The icon comes both as
 * pixels and as SVG text, and the two forms take their colours, corner radius and character
 * outline from the same constants and helper, so a change there reaches both. The About window's
 * picture shares only the calligraphy font with them.
 */
#include "shell/Artwork.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace shell {

namespace {

const QColor kIconGround(0xb2, 0x22, 0x22);
const QColor kIconInk(0xff, 0xe0, 0x8a);
const QString kIconCharacter = QStringLiteral("证");
// The icon's corners, and its character's size, as parts of its side.
constexpr qreal kCornerShare = 1.0 / 6;
constexpr qreal kCharacterShare = 3.0 / 4;

// The families are tried in this order, so the glyph's shape depends on the fonts installed. The
// size is rounded and held to at least 1, since QFont takes no pixel size of zero or less.
QFont calligraphyFont(qreal pixelSize) {
  QFont font;
  font.setFamilies({QStringLiteral("华文行楷"), QStringLiteral("STXingkai"), QStringLiteral("Noto Serif CJK SC"),
                    QStringLiteral("Noto Sans CJK SC")});
  font.setPixelSize(qMax(1, qRound(pixelSize)));
  font.setBold(true);
  return font;
}

// The icon's character as an outline in a square of side size, centred as drawText
// centres it.
QPainterPath iconCharacter(qreal size) {
  const QFont font = calligraphyFont(size * kCharacterShare);
  QPainterPath path;
  path.addText(0, 0, font, kIconCharacter);
  const QRectF glyph = path.boundingRect();
  const QFontMetricsF metrics(font);
  // Across by the ink, up and down by the line, as Qt::AlignCenter places text.
  const qreal left = (size - glyph.width()) / 2 - glyph.left();
  // addText put the baseline at y = 0, so the ascent moves it down from the top of the centred
  // line. With a size of 64, a line height of 56 and an ascent of 44 it lands at (64 - 56) / 2 +
  // 44 = 48.
  const qreal baseline = (size - metrics.height()) / 2 + metrics.ascent();
  return path.translated(left, baseline);
}

QString svgPathData(const QPainterPath& path) {
  QString data;
  const auto number = [](qreal value) { return QString::number(value, 'f', 2); };
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element element = path.elementAt(i);
    const QString point = number(element.x) + QLatin1Char(' ') + number(element.y);
    if (element.isMoveTo()) {
      data += QStringLiteral("M") + point;
    } else if (element.isLineTo()) {
      data += QStringLiteral("L") + point;
    } else if (element.isCurveTo()) {
      // A cubic curve takes three elements: this one is the first control point, the next two are
      // the second control point and the end. They are read here and then skipped, so the loop
      // doesn't meet them on their own.
      const QPainterPath::Element second = path.elementAt(i + 1);
      const QPainterPath::Element end = path.elementAt(i + 2);
      data += QStringLiteral("C%1 %2 %3 %4 ")
                  .arg(point, number(second.x) + QLatin1Char(' ') + number(second.y), number(end.x), number(end.y));
      i += 2;
    }
  }
  return data + QLatin1Char('Z');
}

}  // namespace

QPixmap iconPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kIconGround);
  painter.drawRoundedRect(QRectF(0, 0, size, size), size * kCornerShare, size * kCornerShare);
  painter.setBrush(kIconInk);
  painter.drawPath(iconCharacter(size));
  return pixmap;
}

QIcon appIcon() {
  QIcon icon;
  // Each size is painted from the outline, not scaled from another: at 16 the character is set at
  // 12 pixels, at 128 at 96.
  for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(iconPixmap(size));
  return icon;
}

QByteArray iconSvg() {
  constexpr qreal kSide = 256;
  const QString corner = QString::number(kSide * kCornerShare, 'f', 2);
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
             "  <rect width=\"%1\" height=\"%1\" rx=\"%2\" ry=\"%2\" fill=\"%3\"/>\n"
             "  <path fill=\"%4\" fill-rule=\"nonzero\" d=\"%5\"/>\n"
             "</svg>\n")
      .arg(QString::number(kSide), corner, kIconGround.name(), kIconInk.name(), svgPathData(iconCharacter(kSide)))
      .toUtf8();
}

QPixmap aboutPicture(const QSize& size, qreal devicePixelRatio) {
  QPixmap pixmap(size * devicePixelRatio);
  // Set before the painter starts, so that what follows is laid out in window units: a size of 180
  // by 288 at a ratio of 1.5 has 270 by 432 pixels but is still drawn as 180 by 288.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(0x3a, 0x7b, 0xd5));
  sky.setColorAt(0.7, QColor(0xa8, 0xd8, 0xf0));
  sky.setColorAt(1, QColor(0xf4, 0xf8, 0xfb));
  painter.fillRect(QRect(QPoint(), size), sky);
  painter.setPen(QColor(0x1b, 0x1b, 0x1b));
  painter.setFont(calligraphyFont(size.width() * 2.0 / 3));
  // The two texts share the height without overlapping: at 288 this band runs from 36 to 180 and
  // the next from 180 to 252.
  painter.drawText(QRect(0, size.height() / 8, size.width(), size.height() / 2), Qt::AlignCenter, QStringLiteral("毕"));
  painter.setFont(calligraphyFont(size.width() / 8.0));
  painter.drawText(QRect(0, size.height() * 5 / 8, size.width(), size.height() / 4), Qt::AlignCenter,
                   QStringLiteral("前程似锦"));
  return pixmap;
}

}  // namespace shell
