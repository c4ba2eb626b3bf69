#include "shell/Form1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

#include "generation/RunLog.h"
#include "shell/AboutForm.h"
#include "shell/Artwork.h"
#include "shell/DefaultFolder.h"
#include "shell/FolderPicker.h"
#include "shell/Messages.h"
#include "shell/Termination.h"
#include "shell/Twips.h"
#include "startup/ProgramFiles.h"

namespace shell {

namespace {

const QString kNoFolder = QStringLiteral("1");
// A run that ends sooner shows no progress window at all.
constexpr int kProgressDelayMs = 800;
// Wide enough for a step that names a document and counts a thousand students.
constexpr int kProgressLabelWidth = 360;

template <typename Control>
Control* make(QWidget* parent, const char* name, const QString& caption, const QFont& font, int left, int top,
              int width, int height) {
  auto* control = new Control(caption, parent);
  control->setObjectName(QString::fromLatin1(name));
  control->setFont(font);
  placeInTwips(control, left, top, width, height);
  return control;
}

}  // namespace

Form1::Form1(office::Engine* engine, FolderPicker picker, QWidget* parent)
    : FixedWindow(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      engine_(engine),
      picker_(picker ? std::move(picker) : FolderPicker(SelectFolder)) {
  buildControls();
  Form_Load();
}

void Form1::buildControls() {
  setWindowTitle(kAppTitle);
  setWindowIcon(appIcon());
  setFixedSize(twips(5280), twips(2895));
  // Shown modally, but modal to no other window: application-wide it would hold input
  // back from the help window, which is not its child.
  setWindowModality(Qt::WindowModal);

  const QFont text = designFont(QStringLiteral("微软雅黑"), 9);
  const QFont button = designFont(QStringLiteral("宋体"), 9);
  const QFont browseButton = designFont(QStringLiteral("宋体"), 8.25);
  const QString ellipsis = QStringLiteral("…");

  Label1 = make<QLabel>(this, "Label1", QStringLiteral("模板及名单位置："), text, 240, 240, 1575, 375);
  Text1 = make<QLineEdit>(this, "Text1", QString(), text, 600, 600, 3975, 375);
  Command1 = make<QPushButton>(this, "Command1", ellipsis, browseButton, 4680, 600, 375, 375);
  Label2 = make<QLabel>(this, "Label2", QStringLiteral("保存位置："), text, 240, 1080, 975, 375);
  Text2 = make<QLineEdit>(this, "Text2", QString(), text, 600, 1440, 3975, 375);
  Command2 = make<QPushButton>(this, "Command2", ellipsis, browseButton, 4680, 1440, 375, 375);
  cmdCreate = make<QPushButton>(this, "cmdCreate", QStringLiteral("确定"), button, 2400, 2280, 735, 375);
  cmdCancel = make<QPushButton>(this, "cmdCancel", QStringLiteral("取消"), button, 3360, 2280, 735, 375);
  Label3 = make<QLabel>(this, "Label3", QStringLiteral("学校编号："), text, 240, 1920, 975, 375);
  Text3 = make<QLineEdit>(this, "Text3", generation::kDefaultSchoolNumber, text, 600, 2280, 1455, 375);
  cmdAbout = make<QPushButton>(this, "cmdAbout", QStringLiteral("关于"), button, 4320, 2280, 735, 375);

  Text1->setReadOnly(true);
  Text2->setReadOnly(true);
  cmdCreate->setDefault(true);
  setTabOrder(Text1, Command1);
  setTabOrder(Command1, Text2);
  setTabOrder(Text2, Command2);
  setTabOrder(Command2, cmdCreate);
  setTabOrder(cmdCreate, cmdCancel);
  setTabOrder(cmdCancel, Text3);
  setTabOrder(Text3, cmdAbout);

  connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
  connect(cmdCreate, &QPushButton::clicked, this, &Form1::cmdCreate_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdAbout, &QPushButton::clicked, this, &Form1::cmdAbout_Click);
}

void Form1::Form_Load() {
  const QString folder =
      defaultRosterFolder(QCoreApplication::applicationDirPath(), startup::ProgramFiles::ofThisProgram().samplesFolder);
  qCInfo(runLog).noquote() << "the template and the roster are looked for in" << folder;
  setFolder(folder);
  DayNumerals = text::buildDayNumerals();
}

void Form1::setFolder(const QString& folder) {
  FilePaths[0] = generation::templatePathIn(folder);
  FilePaths[1] = generation::rosterPathIn(folder);
  Text1->setText(folder);
}

QString Form1::browse(const QString& shownFolder) {
  if (!engine_) {
    showMessage(this, generation::kNoEngineMessage);
    return kNoFolder;
  }
  const bool wasVisible = engine_->spreadsheet().visible();
  const QString folder = picker_(shownFolder);
  if (!wasVisible) engine_->spreadsheet().setVisible(false);
  return folder;
}

void Form1::Command1_Click() {
  FolderPaths[0] = browse(Text1->text());
  if (FolderPaths[0] != kNoFolder) setFolder(FolderPaths[0]);
}

void Form1::Command2_Click() {
  FolderPaths[1] = browse(Text2->text());
  if (FolderPaths[1] != kNoFolder) Text2->setText(FolderPaths[1]);
}

void Form1::cmdCreate_Click() {
  FolderPaths[1] = Text2->text();
  const generation::RunInputs inputs =
      generation::runInputsFor(Text1->text(), FolderPaths[1], Text3->text(), DayNumerals, QDate::currentDate());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  generation::RunProgress progress;
  QProgressDialog dialog(this);
  dialog.setWindowTitle(kAppTitle);
  dialog.setCancelButton(nullptr);
  // The steps name the documents in work: the label wraps within the window's width
  // rather than run out of it.
  auto* label = new QLabel(&dialog);
  label->setWordWrap(true);
  label->setMinimumWidth(kProgressLabelWidth);
  dialog.setLabel(label);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(kProgressDelayMs);
  connect(&progress, &generation::RunProgress::advanced, &dialog, [&](const QString& step, int done, int total) {
    dialog.setMaximum(total);
    dialog.setLabelText(step);
    dialog.setValue(done);
  });
  const generation::RunOutcome outcome = generation::runGeneration(inputs, engine_, &progress);
  dialog.reset();
  QApplication::restoreOverrideCursor();
  if (outcome.closesWindow || terminationRequested()) accept();
  if (terminationRequested()) return;
  if (const auto& message = outcome.message) {
    showMessage(outcome.closesWindow ? nullptr : this, message->text,
                message->informationIcon ? MessageIcon::Information : MessageIcon::None, message->details);
  }
}

void Form1::cmdAbout_Click() {
  AboutForm about(this);
  about.exec();
}

}  // namespace shell
