#pragma once

#include <QDialog>
#include <QKeyEvent>

namespace shell {

// A modal window that only its own buttons and its close box close: Escape, which a
// dialog takes for Cancel, does nothing.
class FixedWindow : public QDialog {
 public:
  using QDialog::QDialog;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      event->accept();
      return;
    }
    QDialog::keyPressEvent(event);
  }
};

}  // namespace shell
