#include "shell/Artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace shell {

namespace {

QFont calligraphyFont(int pixelSize) {
  QFont font;
  font.setFamilies({QStringLiteral("华文行楷"), QStringLiteral("STXingkai"), QStringLiteral("Noto Serif CJK SC"),
                    QStringLiteral("Noto Sans CJK SC")});
  font.setPixelSize(pixelSize);
  font.setBold(true);
  return font;
}

QPixmap iconPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0xb2, 0x22, 0x22));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
  painter.setPen(QColor(0xff, 0xe0, 0x8a));
  painter.setFont(calligraphyFont(size * 3 / 4));
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("证"));
  return pixmap;
}

}  // namespace

QIcon appIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) icon.addPixmap(iconPixmap(size));
  return icon;
}

QPixmap aboutPicture(const QSize& size) {
  QPixmap pixmap(size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(0x3a, 0x7b, 0xd5));
  sky.setColorAt(0.7, QColor(0xa8, 0xd8, 0xf0));
  sky.setColorAt(1, QColor(0xf4, 0xf8, 0xfb));
  painter.fillRect(pixmap.rect(), sky);
  painter.setPen(QColor(0x1b, 0x1b, 0x1b));
  painter.setFont(calligraphyFont(size.width() * 2 / 3));
  painter.drawText(QRect(0, size.height() / 8, size.width(), size.height() / 2), Qt::AlignCenter, QStringLiteral("毕"));
  painter.setFont(calligraphyFont(size.width() / 8));
  painter.drawText(QRect(0, size.height() * 5 / 8, size.width(), size.height() / 4), Qt::AlignCenter,
                   QStringLiteral("前程似锦"));
  return pixmap;
}

}  // namespace shell
