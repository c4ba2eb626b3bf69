#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "generation/PrintSheet.h"
#include "generation/PrinterOffsets.h"
#include "generation/Refusal.h"
#include "office/PrintService.h"
#include "office/pdf/PrintPages.h"

namespace generation {

// What a run leaves to be printed: each document's PDF as the office laid it out (NN.pdf
// in the folder, the pages the run read back), and their students in roster order.
struct PrintableRun {
  PrintableRun(QString folder, std::vector<ClassDocument> classDocuments, std::vector<PrintedStudent> printedStudents)
      : pdfFolder(std::move(folder)), documents(std::move(classDocuments)), students(std::move(printedStudents)) {}

  QString pdfFolder;
  std::vector<ClassDocument> documents;
  std::vector<PrintedStudent> students;

  QString pdfOf(const QString& document) const;
  // The pages of the document's PDF, read once however often they are asked for.
  int pagesOf(const QString& document) const;
  // The pages one certificate of the document takes: every certificate as many.
  int pagesPerCertificate(const QString& document) const;
  // Where the student's certificate begins in its document, 1 for the first page.
  int firstPageOf(const PrintedStudent& student) const;

 private:
  mutable std::map<QString, int> pages_ = {};
};

// Every page of the documents named, in the run's order.
std::vector<office::pdf::PageOf> pagesOfDocuments(const PrintableRun& run, const QStringList& documents);
// The pages of these students' certificates, in roster order whatever the order given.
std::vector<office::pdf::PageOf> pagesOfStudents(const PrintableRun& run, const std::vector<PrintedStudent>& students);
// The students of these 学籍号, in roster order; a number no certificate of the run
// has is refused, naming it.
std::variant<std::vector<PrintedStudent>, Refusal> studentsNumbered(const PrintableRun& run,
                                                                    const QStringList& numbers);
// "第3行 王丽(G1101010003)": as the log and the messages name a student.
QString studentNamed(const PrintedStudent& student);

// What goes to a printer: pages, moved by the printer's offset, with marks drawn over
// them (a calibration sheet's), one copy in the order given.
struct PrintOrder {
  QString printer;  // empty for the print service's default
  // None: the offset kept for the printer when it is sent, none when it is exported.
  std::optional<PrinterOffset> offset = {};
  std::vector<office::pdf::PageOf> pages;
  office::pdf::Marks marks = {};
  QString title = QStringLiteral("毕业证");
  // The students the pages are of, for the log.
  QStringList students = {};
};

struct SentJob {
  QString printer;
  int jobId = 0;
  int pages = 0;
  PrinterOffset offset = {};
};

// The printer the order names, or the default; refused when the print service cannot
// be reached, there is no such printer, or it takes no job now.
std::variant<office::Printer, Refusal> choosePrinter(office::PrintService& service, const QString& name);

// The pages as the order gives them, moved by its offset if it has one, written as path.
void composePrint(const PrintOrder& order, const QString& path);

// Sends the order once every check that can be made first has passed: the printer is
// there and takes jobs, and has the pages' paper. The PDF sent is kept in workFolder.
// The print service is asked for its printers once.
std::variant<SentJob, Refusal> sendToPrinter(office::PrintService& service, const PrintOrder& order,
                                             const QString& workFolder);

// Waits for the job to leave the printer's queue, asking cancelled() in between: when it
// says yes the job is cancelled. A job the service aborted, or that was cancelled, is
// told as a refusal.
Check followJob(office::PrintService& service, const SentJob& job, const std::function<bool()>& cancelled);

}  // namespace generation
