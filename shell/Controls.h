#pragma once

#include <QString>
#include <vector>

#include "generation/PrintSheet.h"

class QPushButton;
class QTreeWidget;
class QWidget;

namespace shell {

// A button named for tests and for screen readers: its caption, and what it does.
QPushButton* namedButton(const QString& caption, const char* name, const QString& description, QWidget* parent);

// The documents of a run, a row each: the file, its class, its students.
QTreeWidget* documentList(const std::vector<generation::ClassDocument>& documents, const char* name,
                          const QString& accessibleName, QWidget* parent);

}  // namespace shell
