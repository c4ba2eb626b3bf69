/*
 * Stacks page pictures in a scroll area inside a modal window, sized by the parent's screen.
 */
#include "shell/PagePictures.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shell/Artwork.h"

namespace shell {

void showPictures(const QStringList& pictures, const QString& objectName, const QString& title, const QString& pageName,
                  QWidget* parent) {
  QDialog viewer(parent);
  viewer.setObjectName(objectName);
  viewer.setWindowTitle(title);
  viewer.setWindowIcon(appIcon());
  auto* layout = new QVBoxLayout(&viewer);
  auto* area = new QScrollArea(&viewer);
  auto* pages = new QWidget(area);
  auto* pagesLayout = new QVBoxLayout(pages);
  const QRect screen = parent && parent->screen() ? parent->screen()->availableGeometry() : QRect(0, 0, 1024, 600);
  // Four fifths of the screen: 1024x600 gives 819x480. Each picture is scaled to fit inside this
  // box with its proportions kept, so smaller ones are enlarged.
  const QSize fit(screen.width() * 4 / 5, screen.height() * 4 / 5);
  for (const QString& path : pictures) {
    auto* page = new QLabel(pages);
    page->setPixmap(QPixmap(path).scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    page->setAccessibleName(pageName);
    pagesLayout->addWidget(page);
  }
  // Set after the labels are added, so that the area takes the full height of the stack.
  area->setWidget(pages);
  layout->addWidget(area);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &viewer);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
  QObject::connect(buttons, &QDialogButtonBox::rejected, &viewer, &QDialog::reject);
  layout->addWidget(buttons);
  // Adds room for margins, scroll bar and button, 879x560 in that example, but stays within the
  // screen.
  viewer.resize(std::min(screen.width(), fit.width() + 60), std::min(screen.height(), fit.height() + 80));
  viewer.exec();
}

}  // namespace shell
