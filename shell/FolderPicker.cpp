#include "shell/FolderPicker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace shell {

std::unique_ptr<QFileDialog> folderDialog(const QString& startFolder) {
  const QString start = !startFolder.isEmpty() && QFileInfo(startFolder).isDir() ? startFolder : QDir::homePath();
  auto dialog = std::make_unique<QFileDialog>(nullptr, QStringLiteral("请选择文件夹："), start);
  dialog->setFileMode(QFileDialog::Directory);
  // Qt's own picker speaks the translation installed at start; a desktop's native one
  // speaks the desktop's language, which may not be Chinese.
  dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  return dialog;
}

QString SelectFolder(const QString& startFolder) {
  const auto dialog = folderDialog(startFolder);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return QStringLiteral("1");
  return QDir::toNativeSeparators(dialog->selectedFiles().constFirst());
}

}  // namespace shell
