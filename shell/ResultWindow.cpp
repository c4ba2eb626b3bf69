/*
 * Tells the teacher how a finished run ended and offers the next steps from there. The constructor
 * reads the outcome once to fill the labels and the document list; later clicks work from the
 * stored folder path and the two callbacks. Drawing and printing are left to those callbacks, so
 * the window itself only passes them a folder or a parent and reports failure. A failed click
 * shows a message and leaves the window open.
 */
#include "shell/ResultWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <numeric>

#include "shell/Artwork.h"
#include "shell/Controls.h"
#include "shell/Messages.h"
#include "shell/PagePictures.h"

namespace shell {

namespace {

// Wrapping lets a long path run over several lines, and selectable text lets the teacher copy it.
QLabel* wrappedLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

ResultWindow::ResultWindow(const generation::RunOutcome& outcome, const QString& outputFolder,
                           FirstCertificate firstCertificate, QWidget* parent, Print print)
    : QDialog(parent),
      outputFolder_(outputFolder),
      firstCertificate_(std::move(firstCertificate)),
      print_(std::move(print)) {
  setWindowTitle(kResultTitle);
  setWindowIcon(appIcon());
  // Adds up the records of the documents: files of 30 and 28 records give 58, and no files give 0.
  const int students = std::accumulate(outcome.documents.begin(), outcome.documents.end(), 0,
                                       [](int sum, const auto& document) { return sum + document.records; });
  auto* layout = new QVBoxLayout(this);
  auto* summary = wrappedLabel(
      QStringLiteral("已生成 %1 个证书文件,共 %2 名学生:").arg(outcome.documents.size()).arg(students), this);
  summary->setObjectName(QStringLiteral("summary"));
  layout->addWidget(summary);

  documents_ = documentList(outcome.documents, "documents", QStringLiteral("生成的证书文件"), this);
  layout->addWidget(documents_);

  auto* folder = wrappedLabel(QStringLiteral("保存位置:%1").arg(QDir::toNativeSeparators(outputFolder)), this);
  folder->setObjectName(QStringLiteral("outputFolder"));
  layout->addWidget(folder);
  auto* backup = wrappedLabel(
      QStringLiteral("名单已整理并保存。整理前的名单备份在:%1").arg(QDir::toNativeSeparators(outcome.rosterBackup)),
      this);
  backup->setObjectName(QStringLiteral("rosterBackup"));
  layout->addWidget(backup);
  // Notices share one label, one to a line; without any, no empty label takes up space.
  if (!outcome.notices.isEmpty()) {
    auto* notices = wrappedLabel(outcome.notices.join(QLatin1Char('\n')), this);
    notices->setObjectName(QStringLiteral("notices"));
    layout->addWidget(notices);
  }

  auto* buttons = new QDialogButtonBox(this);
  openFolder_ = namedButton(QStringLiteral("打开文件夹"), "openFolder",
                            QStringLiteral("在文件管理器中打开保存证书的文件夹"), this);
  firstCertificateButton_ = namedButton(QStringLiteral("查看第一张证书"), "firstCertificate",
                                        QStringLiteral("显示第一个文件中第一名学生的证书"), this);
  printButton_ = namedButton(QStringLiteral("打印…"), "print",
                             QStringLiteral("把证书送到打印机:选择打印机、偏移、班级或要重印的学生,打印校准页"), this);
  close_ = namedButton(QStringLiteral("关闭"), "close", QStringLiteral("关闭窗口并退出程序"), this);
  buttons->addButton(openFolder_, QDialogButtonBox::ActionRole);
  buttons->addButton(firstCertificateButton_, QDialogButtonBox::ActionRole);
  buttons->addButton(printButton_, QDialogButtonBox::ActionRole);
  buttons->addButton(close_, QDialogButtonBox::RejectRole);
  // Buttons in a QDialog are auto-default, so one with the focus would take Return; turning that
  // off keeps Return on the close button.
  for (QPushButton* button : {openFolder_, firstCertificateButton_, printButton_}) button->setAutoDefault(false);
  close_->setDefault(true);
  firstCertificateButton_->setEnabled(!outcome.documents.empty());
  // print_ is empty when the caller passes none, and calling an empty std::function throws, so the
  // button then stays disabled.
  printButton_->setEnabled(!outcome.documents.empty() && static_cast<bool>(print_));
  connect(printButton_, &QPushButton::clicked, this, [this] { print_(this); });
  connect(openFolder_, &QPushButton::clicked, this, &ResultWindow::openFolder);
  connect(firstCertificateButton_, &QPushButton::clicked, this, &ResultWindow::showFirstCertificate);
  // The close button's RejectRole makes the box emit rejected; joined to accept, a click ends the
  // dialog as Accepted.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
  layout->addWidget(buttons);
  close_->setFocus();
}

// fromLocalFile keeps characters such as # in a folder name as part of the path.
void ResultWindow::openFolder() {
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(outputFolder_))) {
    showMessage(this, QStringLiteral("无法在文件管理器中打开文件夹 %1。请在文件管理器中找到并打开它。")
                          .arg(QDir::toNativeSeparators(outputFolder_)));
  }
}

// The callback runs on the calling thread, so the window waits until it returns. An empty list
// means failure, with the reason in error. The override cursor is a stack: it is restored before
// either outcome is shown, or the wait cursor would stay over the message or the pictures.
void ResultWindow::showFirstCertificate() {
  QString error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QStringList pictures = firstCertificate_(pictures_.path(), error);
  QApplication::restoreOverrideCursor();
  if (pictures.isEmpty()) {
    showMessage(this, QStringLiteral("无法显示第一张证书:%1。证书文件已经写好,可以在文件夹中打开查看。").arg(error));
    return;
  }
  showPictures(pictures, QStringLiteral("firstCertificate"), QStringLiteral("Vellumkit - 第一张证书"),
               QStringLiteral("第一张证书的一页"), this);
}

}  // namespace shell
