#include "shell/FolderPicker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QSortFilterProxyModel>

#include "generation/RunInputs.h"
#include "shell/Messages.h"

namespace shell {

namespace {

// Qt's own picker, in folder mode, with the folder's files shown greyed beside its
// folders: the teacher sees whether 毕业证.dot and 毕业证数据.xls are there. A folder
// typed that is not there yet is offered to be made, as an output folder often is.
// Files stand in the list greyed: shown, but no choice.
class FilesGreyed : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
    if (files && !files->isDir(mapToSource(index))) flags &= ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return flags;
  }
};

class FolderDialog : public QFileDialog {
 public:
  FolderDialog(const QString& caption, const QString& start) : QFileDialog(nullptr, caption, start) {
    setProxyModel(new FilesGreyed(this));
  }

  void accept() override {
    const QString typed = selectedFiles().value(0);
    if (!typed.isEmpty() && !QFileInfo::exists(typed) && QFileInfo(QFileInfo(typed).absolutePath()).isDir()) {
      const auto answer = QMessageBox::question(
          this, kAppTitle,
          QStringLiteral("文件夹 %1 还不存在。要新建这个文件夹吗?").arg(QDir::toNativeSeparators(typed)));
      if (answer != QMessageBox::Yes) return;
      if (!QDir().mkpath(typed)) {
        showMessage(this,
                    QStringLiteral("无法新建文件夹 %1。请选择其他位置后重试!").arg(QDir::toNativeSeparators(typed)));
        return;
      }
    }
    QFileDialog::accept();
  }
};

}  // namespace

std::unique_ptr<QFileDialog> folderDialog(const QString& startFolder) {
  const QString start = !startFolder.isEmpty() && QFileInfo(startFolder).isDir() ? startFolder : QDir::homePath();
  auto dialog = std::make_unique<FolderDialog>(QStringLiteral("请选择文件夹："), start);
  dialog->setFileMode(QFileDialog::Directory);
  // Qt's own picker speaks the translation installed at start; a desktop's native one
  // speaks the desktop's language, which may not be Chinese.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  // Both names in one filter, its words the names themselves.
  dialog->setNameFilter(generation::kTemplateFileName + QLatin1Char(' ') + generation::kRosterFileName);
  return dialog;
}

QString SelectFolder(const QString& startFolder) {
  const auto dialog = folderDialog(startFolder);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return QStringLiteral("1");
  return QDir::toNativeSeparators(dialog->selectedFiles().constFirst());
}

}  // namespace shell
