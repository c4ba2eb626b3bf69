#pragma once

#include <QIcon>
#include <QPixmap>

namespace shell {

// The window icon and the About window's picture, painted by the program itself.
QIcon appIcon();
QPixmap aboutPicture(const QSize& size);

}  // namespace shell
