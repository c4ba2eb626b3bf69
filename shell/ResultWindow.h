#pragma once

#include <QDialog>
#include <QTemporaryDir>
#include <functional>

#include "generation/GenerationRun.h"

class QPushButton;
class QTreeWidget;

namespace shell {

inline const QString kResultTitle = QStringLiteral("Vellumkit - 生成完成");

// What a run wrote, shown once every document is in place: each document with its class
// and its students, the folder they are in, where the roster was backed up; buttons to
// open that folder in the desktop's file manager, to look at the first certificate, to
// print the documents (打印…), and 关闭 (the default, Return and Escape too), after which the program ends.
class ResultWindow : public QDialog {
  Q_OBJECT

 public:
  // Draws the first document's first certificate as pictures into the folder given,
  // or says why it cannot.
  using FirstCertificate = std::function<QStringList(const QString& folder, QString& error)>;

  // Opens the print dialog of the run's documents over the window.
  using Print = std::function<void(QWidget* parent)>;

  ResultWindow(const generation::RunOutcome& outcome, const QString& outputFolder, FirstCertificate firstCertificate,
               QWidget* parent = nullptr, Print print = {});

 private:
  void openFolder();
  void showFirstCertificate();

  QString outputFolder_;
  FirstCertificate firstCertificate_;
  Print print_;
  // The pictures hold the students' data: a folder of this program's own, gone with it.
  QTemporaryDir pictures_;
  QTreeWidget* documents_;
  QPushButton* openFolder_;
  QPushButton* firstCertificateButton_;
  QPushButton* printButton_;
  QPushButton* close_;
};

}  // namespace shell
