#pragma once

#include <QDialog>
#include <QTemporaryDir>
#include <array>
#include <functional>

#include "generation/GenerationRun.h"
#include "office/Engine.h"
#include "office/PrintService.h"
#include "shell/ResultWindow.h"
#include "text/ChineseNumerals.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

// The main window: the template-and-roster folder, the output folder, the school
// number, and 确定 that starts a generation. The folders and the number are kept from
// one start to the next. A refusal leaves the window open with its folders; a run that
// wrote its documents shows what it wrote, then the window closes.
class Form1 : public QDialog {
  Q_OBJECT

 public:
  // Given the folder the box beside it shows, where the picker opens.
  using FolderPicker = std::function<QString(const QString& shownFolder)>;

  // engine may be null when the office could not be started; picker is SelectFolder
  // unless a test replaces it (same contract: "1" when no folder was chosen).
  explicit Form1(office::Engine* engine, FolderPicker picker = {}, QWidget* parent = nullptr);

  const std::array<QString, 2>& folderPaths() const { return FolderPaths; }
  const std::array<QString, 2>& filePaths() const { return FilePaths; }
  const text::DayNumeralTable& dayNumerals() const { return DayNumerals; }

 private:
  void buildControls();
  void describeControls();
  void remember() const;
  ResultWindow::FirstCertificate firstCertificateOf(const generation::RunOutcome& outcome) const;
  ResultWindow::Print printingOf(const generation::RunOutcome& outcome, const QString& templatePath);
  void Form_Load();
  void Command1_Click();
  void Command2_Click();
  void cmdCreate_Click();
  void cmdAbout_Click();
  // The browse buttons' common part: the picker's result, "1" for no choice.
  QString browse(const QString& shownFolder);
  void setFolder(const QString& folder);

  office::Engine* engine_;
  FolderPicker picker_;
  std::array<QString, 2> FolderPaths;  // 0: template-and-roster folder, 1: output folder
  std::array<QString, 2> FilePaths;    // 0: TemplatePath, 1: RosterPath
  text::DayNumeralTable DayNumerals;
  // The PDFs of the documents as the office laid them out, which the first certificate
  // is drawn from and the printer is sent: the students' data, in a folder of the
  // window's own.
  QTemporaryDir runPdfs_;
  std::unique_ptr<office::PrintService> printService_;

  QLabel* Label1;
  QLineEdit* Text1;
  QPushButton* Command1;
  QLabel* Label2;
  QLineEdit* Text2;
  QPushButton* Command2;
  QPushButton* cmdCreate;
  QPushButton* cmdCancel;
  QLabel* Label3;
  QLineEdit* Text3;
  QPushButton* cmdAbout;
};

}  // namespace shell
