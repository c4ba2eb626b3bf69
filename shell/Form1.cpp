/*
 * Builds the main window from positions given in twips, fills it from the stored settings, and
 * runs a generation when 确定 is pressed. The controls are made before the settings are loaded,
 * because loading writes into them. Text1, Text2 and Text3 hold what a run uses; they are stored
 * after a folder choice and again as a run starts. A run reports its steps to a progress window
 * and gives back an outcome, which leads to a message or to the result window. That window gets
 * two callbacks, one drawing the first certificate and one opening the print dialog, both working
 * from the PDFs in runPdfs_.
 */
#include "shell/Form1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>

#include "generation/CalibrationSheet.h"
#include "generation/ClassMerge.h"
#include "generation/RunLog.h"
#include "office/OfficeError.h"
#include "office/pdf/Previews.h"
#include "shell/AboutForm.h"
#include "shell/Artwork.h"
#include "shell/DefaultFolder.h"
#include "shell/FolderPicker.h"
#include "shell/HelpWindow.h"
#include "shell/Messages.h"
#include "shell/PrintDialog.h"
#include "shell/Termination.h"
#include "shell/Twips.h"
#include "startup/ProgramFiles.h"

namespace shell {

namespace {

// remember writes these keys and Form_Load reads them; a renamed key leaves the value stored under
// the old one unread.
const QString kRosterFolderKey = QStringLiteral("folders/roster");
const QString kOutputFolderKey = QStringLiteral("folders/output");
const QString kSchoolNumberKey = QStringLiteral("schoolNumber");
// A frame that shows where the focus is on any style, at any scale.
const QString kFocusFrame =
    QStringLiteral("QPushButton:focus, QLineEdit:focus { border: 2px solid palette(highlight); border-radius: 2px; }");

// browse also returns this when there is no engine, so its callers leave by the same early exit as
// for a cancelled choice.
const QString kNoFolder = QStringLiteral("1");
// A run that ends sooner shows no progress window at all.
constexpr int kProgressDelayMs = 800;
// Wide enough for a step that names a document and counts a thousand students.
constexpr int kProgressLabelWidth = 360;

// The caption goes to the constructor, so one template serves labels, buttons and line edits; for
// a line edit it is the initial content. The parent owns the control, and the geometry is in
// twips.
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

// An empty picker is replaced by SelectFolder, so browse can call picker_ without testing it. The
// engine is not owned and must outlive the window. Form_Load comes second because the control
// pointers have no value before buildControls.
Form1::Form1(office::Engine* engine, FolderPicker picker, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      engine_(engine),
      picker_(picker ? std::move(picker) : FolderPicker(SelectFolder)) {
  buildControls();
  Form_Load();
}

void Form1::buildControls() {
  setWindowTitle(kAppTitle);
  setWindowIcon(appIcon());
  // A twip is 1/1440 inch, so the window is about 3.67 by 2.01 inches. The rightmost controls end
  // at 4680 + 375 = 5055 twips and the lowest at 2280 + 375 = 2655, both inside it.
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

  // Read-only, so a folder comes from the picker or the settings, not from typing, and Text1 stays
  // in step with the FilePaths that setFolder derives from it.
  Text1->setReadOnly(true);
  Text2->setReadOnly(true);
  cmdCreate->setDefault(true);
  describeControls();
  // Each call puts its second control right after its first, so the pairs must follow one another
  // to form one chain. Text3 comes after cmdCancel although it stands to the left of cmdCreate.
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

// What a screen reader says of each control, and the keys of the window: Escape is 取消
// (the dialog's own), F1 opens the help, and the focus is drawn so that it shows on
// every style.
void Form1::describeControls() {
  // The table copies the control pointers, so this must run after the last make call in
  // buildControls.
  const struct {
    QWidget* control;
    const char* name;
    const char* description;
  } described[] = {
      {Text1, "模板及名单位置", "放有证书模板 毕业证.dot 和名单 毕业证数据.xls 的文件夹"},
      {Command1, "选择模板及名单位置", "打开文件夹选择窗口,选择放有证书模板和名单的文件夹"},
      {Text2, "保存位置", "生成的证书文件 01.doc、02.doc 等要保存到的文件夹"},
      {Command2, "选择保存位置", "打开文件夹选择窗口,选择或新建保存证书的文件夹"},
      {Text3, "学校编号", "印在证书编号中的学校编号"},
      {cmdCreate, "确定", "整理名单,并为每个勾选的班级生成证书文件"},
      {cmdCancel, "取消", "关闭窗口并退出程序"},
      {cmdAbout, "关于", "程序的简介和帮助"},
  };
  for (const auto& d : described) {
    d.control->setAccessibleName(QString::fromUtf8(d.name));
    d.control->setAccessibleDescription(QString::fromUtf8(d.description));
    d.control->setToolTip(QString::fromUtf8(d.description));
  }
  Label1->setBuddy(Text1);
  Label2->setBuddy(Text2);
  Label3->setBuddy(Text3);
  // A style sheet on the window reaches its child widgets too, including dialogs that have it as
  // parent.
  setStyleSheet(kFocusFrame);
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this, [this] { HelpWindow::showShared(AboutForm::helpFilePath(), this); });
}

// The remembered folder counts while it is still a directory; otherwise defaultRosterFolder
// chooses, given the program's own folder and the samples folder.
void Form1::Form_Load() {
  const QSettings settings;
  const QString remembered = settings.value(kRosterFolderKey).toString();
  const QString folder = !remembered.isEmpty() && QFileInfo(remembered).isDir()
                             ? remembered
                             : defaultRosterFolder(QCoreApplication::applicationDirPath(),
                                                   startup::ProgramFiles::ofThisProgram().samplesFolder);
  qCInfo(runLog).noquote() << "the template and the roster are looked for in" << folder;
  setFolder(folder);
  Text2->setText(settings.value(kOutputFolderKey).toString());
  // The default number applies while the key is absent; a number that was cleared and then
  // remembered comes back empty.
  Text3->setText(settings.value(kSchoolNumberKey, generation::kDefaultSchoolNumber).toString());
  DayNumerals = text::buildDayNumerals();
}

// Stores the three fields together, whichever of them changed. QSettings without arguments finds
// its store through the application's organization and program names, so these must be the same
// when saving and loading.
void Form1::remember() const {
  QSettings settings;
  settings.setValue(kRosterFolderKey, Text1->text());
  settings.setValue(kOutputFolderKey, Text2->text());
  settings.setValue(kSchoolNumberKey, Text3->text());
}

// Sets the two file paths together with the shown folder, so that they describe the same place.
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
  // The visibility is read before the picker opens: a spreadsheet that was hidden is hidden again
  // afterwards, and one that was showing is left alone.
  const bool wasVisible = engine_->spreadsheet().visible();
  const QString folder = picker_(shownFolder);
  if (!wasVisible) engine_->spreadsheet().setVisible(false);
  return folder;
}

// A cancelled choice leaves "1" in FolderPaths[0], while Text1, FilePaths and the settings keep
// the former folder. That is why a run reads Text1 and not FolderPaths[0].
void Form1::Command1_Click() {
  FolderPaths[0] = browse(Text1->text());
  if (FolderPaths[0] == kNoFolder) return;
  setFolder(FolderPaths[0]);
  remember();
}

void Form1::Command2_Click() {
  FolderPaths[1] = browse(Text2->text());
  if (FolderPaths[1] == kNoFolder) return;
  Text2->setText(FolderPaths[1]);
  remember();
}

// Runs one generation on this thread, from the fields as they stand, and stays here until the
// result window or the message has been closed.
void Form1::cmdCreate_Click() {
  // Replaces the "1" that a cancelled Command2_Click may have left here.
  FolderPaths[1] = Text2->text();
  generation::RunInputs inputs =
      generation::runInputsFor(Text1->text(), FolderPaths[1], Text3->text(), DayNumerals, QDate::currentDate());
  // The PDFs go to the window's own temporary folder, where firstCertificateOf and printingOf look
  // for them afterwards.
  inputs.pdfFolder = runPdfs_.path();
  inputs.printCutValues = [this](const QString& question) {
    // The question comes up during the run, under the wait cursor. Override cursors form a stack:
    // the arrow is pushed on top and popped again, and the wait cursor below it stays for the rest
    // of the run.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool yes = askTeacher(this, question, QStringLiteral("仍然生成"), QStringLiteral("不生成"));
    QApplication::restoreOverrideCursor();
    return yes;
  };
  QApplication::setOverrideCursor(Qt::WaitCursor);
  generation::RunProgress progress;
  QProgressDialog dialog(this);
  dialog.setWindowTitle(kAppTitle);
  // Without a cancel button the progress window offers no way to stop the run.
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
    // The maximum goes first, so that done is measured against the new total: step 3 of 12 shows a
    // quarter. On a modal dialog setValue also handles pending events, which keeps the window
    // painted during the run.
    dialog.setMaximum(total);
    dialog.setLabelText(step);
    dialog.setValue(done);
  });
  // Stored before the run, so the folders and the number are kept even when it ends in a refusal.
  remember();
  const generation::RunOutcome outcome = generation::runGeneration(inputs, engine_, &progress);
  dialog.reset();
  QApplication::restoreOverrideCursor();
  // When the program has been asked to end, the window closes without a message or a result that
  // would wait for an answer.
  if (terminationRequested()) {
    accept();
    return;
  }
  if (const auto& message = outcome.message) {
    // accept hides this window, so the message that follows gets no parent; when the window stays
    // open, the message belongs to it.
    if (outcome.closesWindow()) accept();
    showMessage(outcome.closesWindow() ? nullptr : this, message->text,
                message->informationIcon ? MessageIcon::Information : MessageIcon::None, message->details);
    return;
  }
  ResultWindow result(outcome, inputs.outputFolder, firstCertificateOf(outcome), this,
                      printingOf(outcome, inputs.templatePath));
  result.exec();
  accept();
}

// The callback outlives this call, so it takes copies of the first document and its PDF path
// instead of referring to outcome. With no documents the returned function is empty.
ResultWindow::FirstCertificate Form1::firstCertificateOf(const generation::RunOutcome& outcome) const {
  if (outcome.documents.empty()) return {};
  const generation::ClassDocument first = outcome.documents.front();
  const QString pdf = generation::documentPath(runPdfs_.path(), first.name, QStringLiteral(".pdf"));
  return [first, pdf](const QString& folder, QString& error) -> QStringList {
    return office::pdf::drawFirstRecord(pdf, first.records, folder, first.name, error);
  };
}

// The run and the template path are captured by value, so the dialog can be opened repeatedly,
// with a fresh copy of the run for each opening. The captured this must stay alive as long as the
// callback.
ResultWindow::Print Form1::printingOf(const generation::RunOutcome& outcome, const QString& templatePath) {
  generation::PrintableRun run{runPdfs_.path(), outcome.documents, outcome.students};
  return [this, run, templatePath](QWidget* parent) {
    // The print service is made when printing is first opened, then kept for later openings.
    if (!printService_) printService_ = office::systemPrintService();
    // Declared before the dialog, so the folder is still there while the dialog works and is
    // removed after it. The calibration callback refers to it, which holds because exec returns
    // before this scope ends.
    const QTemporaryDir calibrationFolder;
    const auto calibration = [&](QString& error) -> std::optional<generation::PrintOrder> {
      if (!engine_) {
        error = generation::kNoEngineMessage;
        return std::nullopt;
      }
      // An office failure becomes an error text and an empty result, the form printCalibration
      // expects. The details go to the log, the description to the dialog.
      try {
        return generation::calibrationOrder(*engine_, templatePath, calibrationFolder.path());
      } catch (const office::OfficeError& failure) {
        qCWarning(runLog).noquote() << "the calibration sheet was not drawn:" << failure.description() << "\n"
                                    << failure.details();
        error = failure.description();
        return std::nullopt;
      }
    };
    PrintDialog dialog(run, *printService_, calibration, parent);
    dialog.exec();
  };
}

void Form1::cmdAbout_Click() {
  AboutForm about(this);
  about.exec();
}

}  // namespace shell
