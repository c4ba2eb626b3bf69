#pragma once

#include <QDialog>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "generation/CertificatePrinting.h"
#include "office/PrintService.h"

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QDoubleSpinBox;
class QLabel;
class QTreeWidget;

namespace shell {

inline const QString kPrintTitle = QStringLiteral("Vellumkit - 打印证书");

// 打印…: the run's documents sent to a printer of the print service, as the office laid
// them out. The teacher chooses the printer (each listed with its state; the one she
// last printed on, else the default, comes chosen), its offset
// (kept for that printer as she types it), the classes, or single students to print
// again on new forms; she can look at what will print, offset and all, print the
// calibration sheet, and cancel a job while the printer has it.
class PrintDialog : public QDialog {
  Q_OBJECT

 public:
  // The calibration sheet of the run's template, drawn by the office; none, with the
  // reason, when it cannot be.
  using CalibrationSheet = std::function<std::optional<generation::PrintOrder>(QString& error)>;

  PrintDialog(generation::PrintableRun run, office::PrintService& service, CalibrationSheet calibration,
              QWidget* parent = nullptr);

 private:
  QFormLayout* printerRows();
  QTreeWidget* studentList();
  QDialogButtonBox* buttonRow();
  void listPrinters();
  void showOffsetOf(int printerIndex);
  void keepOffset();
  QString chosenPrinter() const;
  generation::PrinterOffset chosenOffset() const;
  std::vector<generation::PrintedStudent> chosenStudents() const;
  std::vector<generation::ClassDocument> chosenDocuments() const;
  // What 打印 sends: the chosen students' certificates if any is ticked, else the
  // ticked classes.
  generation::PrintOrder certificatesOrder() const;
  void describeChoice();
  void preview();
  void printCertificates();
  void printCalibration();
  // Sends the order and follows it until the printer has it all, or the teacher cancels.
  void send(generation::PrintOrder order);

  generation::PrintableRun run_;
  office::PrintService& service_;
  CalibrationSheet calibration_;
  std::vector<office::Printer> printers_;
  // What is sent and previewed holds the students' data: a folder of the window's own.
  QTemporaryDir work_;
  QComboBox* printer_;
  QDoubleSpinBox* right_;
  QDoubleSpinBox* down_;
  QTreeWidget* classes_;
  QTreeWidget* students_;
  QLabel* choice_;
};

}  // namespace shell
