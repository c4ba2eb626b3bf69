#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPixmap>

namespace shell {

// The program's artwork, painted by the program itself: the icon of its windows and
// of its menu entry, and the About window's picture.
QPixmap iconPixmap(int size);
QIcon appIcon();
// The icon as SVG, drawn to the same design, with the character as an outline so that
// it looks the same whatever fonts a desktop has.
QByteArray iconSvg();
// The picture at size in the window, painted at devicePixelRatio pixels a point, so
// that it is sharp on a scaled screen.
QPixmap aboutPicture(const QSize& size, qreal devicePixelRatio);

}  // namespace shell
