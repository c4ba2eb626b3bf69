#include "shell/AboutForm.h"

#include <QLabel>
#include <QPushButton>

#include "shell/Artwork.h"
#include "shell/HelpWindow.h"
#include "shell/Messages.h"
#include "shell/Twips.h"
#include "startup/ProgramFiles.h"

namespace shell {

namespace {

const QString kIndent = QStringLiteral("　　");

QLabel* label(QWidget* parent, const char* name, const QString& caption, const QFont& font, int left, int top,
              int width, int height) {
  auto* control = new QLabel(caption, parent);
  control->setObjectName(QString::fromLatin1(name));
  control->setFont(font);
  control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  placeInTwips(control, left, top, width, height);
  return control;
}

}  // namespace

AboutForm::AboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
  setWindowTitle(QStringLiteral("关于 ") + kAppTitle);
  setWindowIcon(appIcon());
  setFixedSize(twips(7905), twips(4305));
  // Modal to the main window only, so that the help window takes input while this
  // one is open.
  setWindowModality(Qt::WindowModal);

  const QFont heading = designFont(QStringLiteral("黑体"), 9);
  const QFont paragraph = designFont(QStringLiteral("微软雅黑"), 9);

  Label14 = label(this, "Label14", QStringLiteral("版本："), heading, 2760, 3960, 1455, 255);
  Label04 = label(this, "Label04", QStringLiteral("作者：Vellumkit 开发组"), heading, 4320, 3960, 1935, 255);
  Label01 = label(this, "Label01", QStringLiteral("功能简介："), heading, 2760, 120, 975, 255);
  Label11 = label(this, "Label11", QString(), paragraph, 2760, 360, 5055, 1095);
  Label02 = label(this, "Label02", QStringLiteral("告示："), heading, 2760, 1680, 615, 255);
  Label12 = label(this, "Label12", QString(), paragraph, 2760, 1920, 5055, 735);
  Label12->setStyleSheet(QStringLiteral("color: red;"));

  CommandButton1 = new QPushButton(QStringLiteral("帮助"), this);
  CommandButton1->setObjectName(QStringLiteral("CommandButton1"));
  CommandButton1->setFont(designFont(QStringLiteral("宋体"), 9));
  placeInTwips(CommandButton1, 6840, 3840, 975, 375);
  connect(CommandButton1, &QPushButton::clicked, this, &AboutForm::CommandButton1_Click);

  Image1 = label(this, "Image1", QString(), paragraph, 0, 0, 2655, 4305);
  Image1->setPixmap(aboutPicture(Image1->size(), devicePixelRatioF()));
  Image1->lower();

  Form_Load();
}

void AboutForm::Form_Load() {
  Label11->setText(QStringList{kIndent + QStringLiteral("本软件用于高中毕业证的打印数据的自动生成，它是班主任"),
                               QStringLiteral("的得力助手，一改手工书写的繁琐及易出错，打印的毕业证更显"),
                               QStringLiteral("规范、美观!")}
                       .join(QLatin1Char('\n')));
  // The licence the program is distributed under, as its package states it.
  Label12->setText(QStringList{kIndent + QStringLiteral("本软件是自由软件，按 GNU 通用公共许可证第 3 版或"),
                               QStringLiteral("更新版本（GPL-3.0-or-later）发布，不提供任何担保；您可以"),
                               QStringLiteral("按该许可证的条款复制、修改和再发布它。")}
                       .join(QLatin1Char('\n')));
  // The design's height holds three lines of 微软雅黑; a fallback font with taller
  // lines gets the height it needs, so that the last line is not cut off.
  const int noticeHeight = 3 * Label12->fontMetrics().lineSpacing();
  if (Label12->height() < noticeHeight) Label12->resize(Label12->width(), noticeHeight);
  Label14->setText(QStringLiteral("版本：%1.%2.%3")
                       .arg(VELLUMKIT_VERSION_MAJOR)
                       .arg(VELLUMKIT_VERSION_MINOR)
                       .arg(VELLUMKIT_VERSION_PATCH));
}

QString AboutForm::helpFilePath() { return startup::ProgramFiles::ofThisProgram().helpFile; }

void AboutForm::CommandButton1_Click() {
  // The help belongs to the main window, not to this one: it stays open, and can be
  // used, when this window has closed.
  HelpWindow::showShared(helpFilePath(), parentWidget() ? parentWidget()->window() : nullptr);
}

}  // namespace shell
