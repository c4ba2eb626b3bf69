/*
 * Puts up the program's messages and questions as modal boxes. showMessage first consults a
 * handler shared by the whole process and opens no box when one is set; askTeacher does not
 * consult it.
 */
#include "shell/Messages.h"

#include <QMessageBox>
#include <QPushButton>

namespace shell {

namespace {
// Made on first use, so it does not depend on the order of static initialization.
MessageHandler& handler() {
  static MessageHandler current;
  return current;
}
}  // namespace

// An empty replacement brings the boxes back.
MessageHandler setMessageHandler(MessageHandler replacement) {
  return std::exchange(handler(), std::move(replacement));
}

void showMessage(QWidget* parent, const QString& text, MessageIcon icon, const QString& details) {
  if (handler()) {
    handler()(text, icon);
    return;
  }
  QMessageBox box(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon, kAppTitle, text,
                  QMessageBox::Ok, parent);
  if (!details.isEmpty()) box.setDetailedText(details);
  box.exec();
}

bool askTeacher(QWidget* parent, const QString& question, const QString& yes, const QString& no) {
  QMessageBox box(QMessageBox::Question, kAppTitle, question, QMessageBox::NoButton, parent);
  box.setObjectName(QStringLiteral("question"));
  QPushButton* chosen = box.addButton(yes, QMessageBox::AcceptRole);
  box.setDefaultButton(box.addButton(no, QMessageBox::RejectRole));
  box.exec();
  // Escape counts as the reject button, so it answers no.
  return box.clickedButton() == chosen;
}

}  // namespace shell
