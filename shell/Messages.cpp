/*
 * Shows a text in a modal box, or passes it to a replacement handler when one is set.
 */
#include "shell/Messages.h"

#include <QMessageBox>

namespace shell {

namespace {
MessageHandler& handler() {
  static MessageHandler current;
  return current;
}
}  // namespace

MessageHandler setMessageHandler(MessageHandler replacement) {
  // An empty replacement brings the box back.
  return std::exchange(handler(), std::move(replacement));
}

void showMessage(QWidget* parent, const QString& text, MessageIcon icon, const QString& details) {
  if (handler()) {
    // The details and the parent do not reach the handler.
    handler()(text, icon);
    return;
  }
  QMessageBox box(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon, kAppTitle, text,
                  QMessageBox::Ok, parent);
  if (!details.isEmpty()) box.setDetailedText(details);
  box.exec();
}

}  // namespace shell
