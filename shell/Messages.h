#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace shell {

inline const QString kAppTitle = QStringLiteral("Vellumkit");

enum class MessageIcon { None, Information };

// Every message box of the program: titled "Vellumkit", the OK button alone; details,
// if any, behind the box's own button for them.
void showMessage(QWidget* parent, const QString& text, MessageIcon icon = MessageIcon::None,
                 const QString& details = {});

// A question the teacher answers with one of two buttons, titled "Vellumkit", the
// safe answer (no) the default: whether she chose yes.
bool askTeacher(QWidget* parent, const QString& question, const QString& yes, const QString& no);

// Tests see the messages instead of a modal box; returns the previous handler.
using MessageHandler = std::function<void(const QString& text, MessageIcon icon)>;
MessageHandler setMessageHandler(MessageHandler handler);

}  // namespace shell
