#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace shell {

// Pages drawn as pictures, each as large as the screen lets it be shown whole, in a
// window of their own (named for tests) until the teacher closes it.
void showPictures(const QStringList& pictures, const QString& objectName, const QString& title, const QString& pageName,
                  QWidget* parent);

}  // namespace shell
