/*
 * Lets the teacher choose a printer, an offset and the classes or students to print, then previews
 * or prints them. The actions build their print order from the controls at the moment of the
 * click: certificatesOrder for certificates, the calibration callback for the calibration page.
 * send passes the order to the print service and follows the job until it ends. Offsets belong to
 * a printer: choosing one loads its offset, and editing a box stores it. Ticks are mapped back to
 * run_ by row number, so both lists must keep the order of its documents and students.
 */
#include "shell/PrintDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "office/pdf/Previews.h"
#include "shell/AboutForm.h"
#include "shell/Artwork.h"
#include "shell/Controls.h"
#include "shell/HelpWindow.h"
#include "shell/Messages.h"
#include "shell/PagePictures.h"

namespace shell {

namespace {

// Limits both offsets in both directions: -50.0 to 50.0 mm, which chosenOffset turns into -500 to
// 500 tenths.
constexpr double kFarthestMm = 50;
// The printer the teacher last printed on: the dialog offers it first the next time.
const QString kLastPrinterKey = QStringLiteral("printing/lastPrinter");

// Joins the printer's state with its remarks: a stopped default printer that takes no jobs reads
// 已暂停,不接受任务,默认. A state other than stopped or printing is shown as idle.
QString stateOf(const office::Printer& printer) {
  QStringList words{printer.state == office::Printer::State::Stopped    ? QStringLiteral("已暂停")
                    : printer.state == office::Printer::State::Printing ? QStringLiteral("正在打印")
                                                                        : QStringLiteral("空闲")};
  if (!printer.acceptingJobs) words << QStringLiteral("不接受任务");
  if (printer.isDefault) words << QStringLiteral("默认");
  return words.join(QStringLiteral(","));
}

// One decimal and steps of 0.1 match the tenths of a millimetre in which offsets are kept, so a
// value shown here is stored without loss.
QDoubleSpinBox* offsetBox(const char* name, const QString& description, QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setAccessibleName(description);
  box->setDecimals(1);
  box->setSingleStep(0.1);
  box->setRange(-kFarthestMm, kFarthestMm);
  box->setSuffix(QStringLiteral(" 毫米"));
  return box;
}

void tell(QWidget* parent, const generation::Refusal& refusal) {
  showMessage(parent, refusal.text, MessageIcon::None, refusal.details);
}

}  // namespace

// The service is held by reference and must outlive the dialog. The rows are built before the
// connections, because printerRows and studentList create the controls that are connected here.
PrintDialog::PrintDialog(generation::PrintableRun run, office::PrintService& service, CalibrationSheet calibration,
                         QWidget* parent)
    : QDialog(parent), run_(std::move(run)), service_(service), calibration_(std::move(calibration)) {
  setObjectName(QStringLiteral("printDialog"));
  setWindowTitle(kPrintTitle);
  setWindowIcon(appIcon());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(printerRows());
  auto* hint = new QLabel(
      QStringLiteral("偏移为这台打印机保存;不知道偏移时,先打印校准页,把它放在证书纸上对着光量出偏差。"), this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  classes_ = documentList(run_.documents, "classes", QStringLiteral("要打印的班级"), this);
  // Ticked before itemChanged is connected: describeChoice writes to choice_, which does not exist
  // yet.
  for (int i = 0; i < classes_->topLevelItemCount(); ++i) classes_->topLevelItem(i)->setCheckState(0, Qt::Checked);
  layout->addWidget(new QLabel(QStringLiteral("班级:"), this));
  layout->addWidget(classes_);
  layout->addWidget(new QLabel(QStringLiteral("只重印这些学生(证书纸印坏时,勾选要重印的学生):"), this));
  layout->addWidget(studentList(), 1);
  choice_ = new QLabel(this);
  choice_->setObjectName(QStringLiteral("choice"));
  choice_->setWordWrap(true);
  layout->addWidget(choice_);
  layout->addWidget(buttonRow());
  connect(printer_, &QComboBox::currentIndexChanged, this, &PrintDialog::showOffsetOf);
  connect(right_, &QDoubleSpinBox::valueChanged, this, &PrintDialog::keepOffset);
  connect(down_, &QDoubleSpinBox::valueChanged, this, &PrintDialog::keepOffset);
  connect(classes_, &QTreeWidget::itemChanged, this, &PrintDialog::describeChoice);
  connect(students_, &QTreeWidget::itemChanged, this, &PrintDialog::describeChoice);
  // F1: the help's page on printing, where the calibration is told step by step.
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this, [this] {
    if (HelpWindow* window = HelpWindow::showShared(AboutForm::helpFilePath(), this)) {
      window->browser()->setSource(ChmBrowser::pageUrl(QStringLiteral("print.html")));
    }
  });
  // Filling the printer list also loads the offset of the printer it selects.
  listPrinters();
  // The ticks set earlier sent no signal to the dialog, so the first description is asked for
  // directly.
  describeChoice();
  resize(640, 560);
}

QFormLayout* PrintDialog::printerRows() {
  auto* form = new QFormLayout;
  printer_ = new QComboBox(this);
  printer_->setObjectName(QStringLiteral("printer"));
  printer_->setAccessibleName(QStringLiteral("打印机"));
  form->addRow(QStringLiteral("打印机:"), printer_);
  right_ = offsetBox("offsetRight", QStringLiteral("向右偏移"), this);
  down_ = offsetBox("offsetDown", QStringLiteral("向下偏移"), this);
  auto* offsets = new QHBoxLayout;
  offsets->addWidget(new QLabel(QStringLiteral("向右"), this));
  offsets->addWidget(right_);
  offsets->addWidget(new QLabel(QStringLiteral("向下"), this));
  offsets->addWidget(down_);
  offsets->addStretch();
  form->addRow(QStringLiteral("偏移:"), offsets);
  return form;
}

QTreeWidget* PrintDialog::studentList() {
  students_ = new QTreeWidget(this);
  students_->setObjectName(QStringLiteral("students"));
  students_->setAccessibleName(QStringLiteral("要重印的学生"));
  students_->setHeaderLabels(
      {QStringLiteral("姓名"), QStringLiteral("学籍号"), QStringLiteral("班级"), QStringLiteral("页")});
  students_->setRootIsDecorated(false);
  // Row i stands for run_.students[i], which chosenStudents relies on; sorting this list would
  // break that link.
  for (const auto& student : run_.students) {
    auto* item = new QTreeWidgetItem(
        students_, {student.name, student.studentNumber, student.classNumber,
                    QStringLiteral("%1.doc 第 %2 页").arg(student.document).arg(run_.firstPageOf(student))});
    item->setCheckState(0, Qt::Unchecked);
  }
  return students_;
}

QDialogButtonBox* PrintDialog::buttonRow() {
  auto* buttons = new QDialogButtonBox(this);
  auto* preview =
      namedButton(QStringLiteral("预览"), "preview", QStringLiteral("看将要打印的页面,偏移已经算在内"), this);
  auto* calibrate = namedButton(QStringLiteral("打印校准页"), "calibrate",
                                QStringLiteral("打印模板的校准页,用来量出打印机的偏移"), this);
  auto* print =
      namedButton(QStringLiteral("打印"), "print", QStringLiteral("把选中的班级或学生的证书送到打印机"), this);
  auto* close = namedButton(QStringLiteral("关闭"), "close", QStringLiteral("关闭打印窗口"), this);
  buttons->addButton(preview, QDialogButtonBox::ActionRole);
  buttons->addButton(calibrate, QDialogButtonBox::ActionRole);
  buttons->addButton(print, QDialogButtonBox::AcceptRole);
  buttons->addButton(close, QDialogButtonBox::RejectRole);
  // With auto-default off, a button does not become the one that Return presses just by taking the
  // focus.
  for (QPushButton* button : {preview, calibrate, print, close}) button->setAutoDefault(false);
  // Without a calibration callback the button is disabled, so printCalibration can call it
  // untested.
  calibrate->setEnabled(static_cast<bool>(calibration_));
  connect(preview, &QPushButton::clicked, this, &PrintDialog::preview);
  connect(calibrate, &QPushButton::clicked, this, &PrintDialog::printCalibration);
  // The box's accepted signal is not connected, so the dialog stays open after printing and
  // another selection can follow.
  connect(print, &QPushButton::clicked, this, &PrintDialog::printCertificates);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  return buttons;
}

// Runs at the start and again after a refused order, when a printer's state may have changed.
void PrintDialog::listPrinters() {
  try {
    printers_ = service_.printers();
  } catch (const office::PrintError&) {
    // choosePrinter says so in the teacher's words when she prints.
    printers_.clear();
  }
  // Clearing and adding items moves the current index; unblocked, showOffsetOf would run for
  // selections that are merely passing.
  const QSignalBlocker quiet(printer_);
  // Read before the list is cleared, since the name comes from the current item.
  const QString current = chosenPrinter();
  const QString last = QSettings().value(kLastPrinterKey).toString();
  printer_->clear();
  // Later choices override earlier ones: the first printer, the default, the one last printed on,
  // then the one chosen in this dialog. With A, B as default and C, and A used last time, chosen
  // goes from 0 to 1 and back to 0. A remembered printer that is no longer listed changes nothing.
  int chosen = 0;
  for (const auto& printer : printers_) {
    if (printer.isDefault) chosen = printer_->count();
    printer_->addItem(QStringLiteral("%1(%2)").arg(printer.name, stateOf(printer)), printer.name);
  }
  // The printer chosen before (in this dialog, else last time) before the default one.
  for (const QString& name : {last, current}) {
    if (const int index = printer_->findData(name); !name.isEmpty() && index >= 0) chosen = index;
  }
  // This entry carries no data, so chosenPrinter is empty and the offset boxes are disabled.
  if (printers_.empty()) printer_->addItem(QStringLiteral("(没有找到打印机)"));
  printer_->setCurrentIndex(chosen);
  // Called directly because the combo box's signals are still blocked.
  showOffsetOf(chosen);
}

QString PrintDialog::chosenPrinter() const { return printer_->currentData().toString(); }

// Loads the printer's stored offset; the index is ignored, as the name comes from the combo box.
void PrintDialog::showOffsetOf(int) {
  const generation::PrinterOffset offset = generation::offsetFor(chosenPrinter());
  // Both boxes are silenced before either changes. Otherwise setting right_ would make keepOffset
  // store the new right value with the former printer's down value under the new printer.
  const QSignalBlocker quietRight(right_);
  const QSignalBlocker quietDown(down_);
  // Stored tenths become millimetres: 15 shows as 1.5.
  right_->setValue(offset.rightTenths / 10.0);
  down_->setValue(offset.downTenths / 10.0);
  right_->setEnabled(!chosenPrinter().isEmpty());
  down_->setEnabled(!chosenPrinter().isEmpty());
}

generation::PrinterOffset PrintDialog::chosenOffset() const {
  // Rounded rather than cut off, because most tenths have no exact binary form and a product just
  // under a whole number would lose a tenth. So 1.5 gives 15 and -1.2 gives -12.
  return {static_cast<int>(std::lround(right_->value() * 10)), static_cast<int>(std::lround(down_->value() * 10))};
}

// Stores the pair on each change of either box, without waiting for a print. With no printer there
// is no name to store it under.
void PrintDialog::keepOffset() {
  if (!chosenPrinter().isEmpty()) generation::keepOffset(chosenPrinter(), chosenOffset());
}

std::vector<generation::PrintedStudent> PrintDialog::chosenStudents() const {
  std::vector<generation::PrintedStudent> chosen;
  for (int i = 0; i < students_->topLevelItemCount(); ++i) {
    if (students_->topLevelItem(i)->checkState(0) == Qt::Checked) chosen.push_back(run_.students.at(size_t(i)));
  }
  return chosen;
}

// Ticked students take precedence, and the class ticks then do not count; without them the ticked
// classes are printed whole. describeChoice follows the same rule, so the two must change
// together.
generation::PrintOrder PrintDialog::certificatesOrder() const {
  generation::PrintOrder order;
  order.printer = chosenPrinter();
  order.offset = chosenOffset();
  const auto students = chosenStudents();
  if (!students.empty()) {
    order.pages = generation::pagesOfStudents(run_, students);
    for (const auto& student : students) order.students << generation::studentNamed(student);
    // Three students give the title 毕业证 补打 3 人; classes 01 and 02, in the branch below, give 毕业证
    // 01 02.
    order.title = QStringLiteral("毕业证 补打 %1 人").arg(students.size());
    return order;
  }
  QStringList documents;
  for (const auto& document : chosenDocuments()) documents << document.name;
  order.pages = generation::pagesOfDocuments(run_, documents);
  order.title = QStringLiteral("毕业证 %1").arg(documents.join(QLatin1Char(' ')));
  return order;
}

std::vector<generation::ClassDocument> PrintDialog::chosenDocuments() const {
  std::vector<generation::ClassDocument> chosen;
  for (int i = 0; i < classes_->topLevelItemCount(); ++i) {
    if (classes_->topLevelItem(i)->checkState(0) == Qt::Checked) chosen.push_back(run_.documents.at(size_t(i)));
  }
  return chosen;
}

void PrintDialog::describeChoice() {
  const auto students = chosenStudents();
  if (!students.empty()) {
    choice_->setText(QStringLiteral("将只打印勾选的 %1 名学生的证书(班级的勾选不算)。").arg(students.size()));
  } else {
    const auto documents = chosenDocuments();
    // Adds up the records of the ticked classes: 40 and 38 give 78 students.
    const int records = std::accumulate(documents.begin(), documents.end(), 0,
                                        [](int sum, const auto& document) { return sum + document.records; });
    choice_->setText(
        QStringLiteral("将打印 %1 个班级的 %2 名学生的证书,按名单顺序,每人一份。").arg(documents.size()).arg(records));
  }
}

// Composes the same kind of order that printing uses, but into a file in the dialog's own folder,
// and shows its pages as pictures.
void PrintDialog::preview() {
  generation::PrintOrder order = certificatesOrder();
  const auto documents = chosenDocuments();
  if (chosenStudents().empty() && !documents.empty()) {
    // The first certificate of the classes: its pages alone.
    const auto first = std::find_if(run_.students.begin(), run_.students.end(),
                                    [&](const auto& student) { return student.document == documents.front().name; });
    // Replaces the pages alone; printer, offset and title stay as they were. If the first class
    // has no student in the list, the order keeps its full pages.
    if (first != run_.students.end()) order.pages = generation::pagesOfStudents(run_, {*first});
  }
  // Tested before the wait cursor is set, so this early return leaves nothing to restore.
  if (order.pages.empty()) {
    showMessage(this, QStringLiteral("没有选择要打印的班级或学生。请至少选择一个后再预览。"));
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString error;
  QStringList pictures;
  try {
    const QString pdf = QDir(work_.path()).filePath(QStringLiteral("preview.pdf"));
    generation::composePrint(order, pdf);
    // The count of 1 presents the whole composed file as a single record.
    pictures = office::pdf::drawFirstRecord(pdf, 1, work_.path(), QStringLiteral("preview"), error);
  } catch (const std::exception& failure) {
    error = QString::fromLocal8Bit(failure.what());
  }
  QApplication::restoreOverrideCursor();
  // An empty list stands for both kinds of failure: error holds the exception's text or what
  // drawFirstRecord reported.
  if (pictures.isEmpty()) {
    showMessage(this, QStringLiteral("无法画出预览:%1。可以直接打印,或关闭窗口后重新生成。").arg(error));
    return;
  }
  showPictures(pictures, QStringLiteral("printPreview"),
               QStringLiteral("Vellumkit - 打印预览(偏移%1)").arg(chosenOffset().described()),
               QStringLiteral("要打印的一页"), this);
}

void PrintDialog::printCertificates() { send(certificatesOrder()); }

void PrintDialog::printCalibration() {
  QString error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::optional<generation::PrintOrder> order = calibration_(error);
  QApplication::restoreOverrideCursor();
  // An empty result means that the callback has put its reason in error.
  if (!order) {
    showMessage(this, QStringLiteral("无法画出证书模板的校准页:%1").arg(error));
    return;
  }
  // The calibration page goes to the chosen printer with the offset now in the boxes, so the
  // offset affects where it lands.
  order->printer = chosenPrinter();
  order->offset = chosenOffset();
  send(*order);
}

// Sends the order and then waits with the job, keeping the window responsive, until followJob
// returns. Certificates and calibration pages both pass through here.
void PrintDialog::send(generation::PrintOrder order) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto sent = generation::sendToPrinter(service_, order, work_.path());
  QApplication::restoreOverrideCursor();
  if (const auto* refusal = std::get_if<generation::Refusal>(&sent)) {
    tell(this, *refusal);
    // The printers are read again, so the list shows their present states before another try.
    listPrinters();
    return;
  }
  const auto& job = std::get<generation::SentJob>(sent);
  // Remembered once the order has been accepted, so a refused one does not change what is offered
  // next time.
  QSettings().setValue(kLastPrinterKey, job.printer);
  // The range 0 to 0 gives a busy bar with no percentage.
  QProgressDialog progress(
      QStringLiteral("正在打印:打印机 %1,任务 %2,共 %3 页……").arg(job.printer).arg(job.jobId).arg(job.pages),
      QStringLiteral("取消"), 0, 0, this);
  progress.setObjectName(QStringLiteral("printing"));
  progress.setWindowTitle(kAppTitle);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  progress.show();
  // followJob calls this while it waits. Handling events here is what lets a click on 取消 arrive,
  // and the return value then passes it on.
  const auto ended = generation::followJob(service_, job, [&] {
    QApplication::processEvents();
    return progress.wasCanceled();
  });
  progress.reset();
  // A value here is a refusal to be shown; an empty result leads on to the closing message.
  if (ended) {
    tell(this, *ended);
    return;
  }
  showMessage(this,
              QStringLiteral("打印机 %1 已收下全部 %2 页(任务 %3,偏移%4)。")
                  .arg(job.printer)
                  .arg(job.pages)
                  .arg(job.jobId)
                  .arg(job.offset.described()),
              MessageIcon::Information);
}

}  // namespace shell
