#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace shell {

// The About window: what the tool does, a notice, the version, and 帮助.
class AboutForm : public QDialog {
  Q_OBJECT

 public:
  explicit AboutForm(QWidget* parent = nullptr);

  // The program's help file, beside it or where it is installed.
  static QString helpFilePath();

 private:
  void Form_Load();
  void CommandButton1_Click();

  QLabel* Label14;
  QLabel* Label04;
  QLabel* Label01;
  QLabel* Label11;
  QLabel* Label02;
  QLabel* Label12;
  QPushButton* CommandButton1;
  QLabel* Image1;
};

}  // namespace shell
