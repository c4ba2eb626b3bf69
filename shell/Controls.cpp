/*
 * Builds labelled widgets for the shell's windows, a push button and a flat table of documents,
 * each returned as a plain pointer that its Qt parent, if given, owns and deletes.
 */
#include "shell/Controls.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace shell {

QPushButton* namedButton(const QString& caption, const char* name, const QString& description, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAccessibleName(caption);
  button->setAccessibleDescription(description);
  return button;
}

QTreeWidget* documentList(const std::vector<generation::ClassDocument>& documents, const char* name,
                          const QString& accessibleName, QWidget* parent) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setAccessibleName(accessibleName);
  list->setAccessibleDescription(QStringLiteral("每个文件的文件名、班级和学生人数"));
  list->setHeaderLabels({QStringLiteral("文件"), QStringLiteral("班级"), QStringLiteral("人数")});
  // Rows have no children, so the space for expand arrows would stay blank.
  list->setRootIsDecorated(false);
  for (const auto& document : documents) {
    // Constructing an item on the list appends it, so rows keep the vector's order; name "A" shows
    // as "A.doc".
    auto* row = new QTreeWidgetItem(
        list, {document.name + QStringLiteral(".doc"), document.classNumber, QString::number(document.records)});
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  }
  // In this mode columns follow their contents and users cannot drag them.
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  return list;
}

}  // namespace shell
