/*
 * Takes the PDFs of a finished run to paper. Documents or students are first resolved to a list of
 * PDF pages, which a PrintOrder carries; sendToPrinter picks the printer, matches the paper,
 * writes the shifted pages into one file and submits it, and followJob then polls the resulting
 * SentJob until it ends. Failures of the print service come back as a Refusal with a message for
 * the user and a kind for the program. Page numbers are zero-based in page lists but one-based in
 * firstPageOf.
 */
#include "generation/CertificatePrinting.h"

#include <QDir>
#include <QThread>
#include <algorithm>
#include <cmath>

#include "generation/ClassMerge.h"
#include "generation/RunLog.h"

namespace generation {

namespace {

// Also the pause after which followJob next looks at the cancel request, so a larger value makes
// cancelling slower to react.
constexpr int kJobPollMs = 200;

Refusal printRefusal(const QString& text, const QString& kind, const QString& details = {}) {
  return kinded(Refusal{text, false, details}, kind);
}

Refusal unreachable(const office::PrintError& error) {
  return printRefusal(QStringLiteral("没有找到这台电脑的打印服务(CUPS),没有打印。请确认打印服务已安装并在运行"
                                     "(Debian 的 cups 软件包),然后重试!"),
                      QStringLiteral("noPrintService"), error.details());
}

QString printerNames(const std::vector<office::Printer>& printers) {
  QStringList names;
  for (const auto& printer : printers) names << printer.name;
  return names.join(QStringLiteral("、"));
}

// Rounds to a tenth and keeps the decimal: 209.97 becomes 2099.7, then 2100, and is shown as
// 210.0.
QString millimetres(double value) { return QString::number(std::round(value * 10) / 10, 'f', 1); }

}  // namespace

QString PrintableRun::pdfOf(const QString& document) const {
  return documentPath(pdfFolder, document, QStringLiteral(".pdf"));
}

// Opens the PDF on the first request and answers later ones from pages_, so this const method
// still changes the object. A count is remembered for as long as the run lives, even if the file
// is replaced. When counting throws, no entry is stored, because the right side of the assignment
// is evaluated first.
int PrintableRun::pagesOf(const QString& document) const {
  if (const auto known = pages_.find(document); known != pages_.end()) return known->second;
  return pages_[document] = office::pdf::pageCount(pdfOf(document));
}

// Derived by dividing the document's pages evenly among its records: 60 pages for 30 records give
// 2. An unknown document or one without records counts as 1, which also avoids dividing by zero.
int PrintableRun::pagesPerCertificate(const QString& document) const {
  const auto found =
      std::find_if(documents.begin(), documents.end(), [&](const auto& d) { return d.name == document; });
  if (found == documents.end() || found->records == 0) return 1;
  return std::max(1, pagesOf(document) / found->records);
}

// Certificates count from 1 within their document. With 2 pages each, certificate 3 starts at (3 -
// 1) * 2 + 1 = page 5.
int PrintableRun::firstPageOf(const PrintedStudent& student) const {
  return (student.certificate - 1) * pagesPerCertificate(student.document) + 1;
}

// Pages follow the order of the run, not that of the names passed in; a name given twice adds its
// pages once, and a name the run does not have is passed over.
std::vector<office::pdf::PageOf> pagesOfDocuments(const PrintableRun& run, const QStringList& documents) {
  std::vector<office::pdf::PageOf> pages;
  for (const ClassDocument& document : run.documents) {
    if (!documents.contains(document.name)) continue;
    const QString pdf = run.pdfOf(document.name);
    const int count = run.pagesOf(document.name);
    for (int page = 0; page < count; ++page) pages.push_back({pdf, page});
  }
  return pages;
}

// Walks the run rather than the selection, so the paper comes out in run order and a student
// selected twice is printed once. Document and certificate number together identify a student
// here; the student number is not compared.
std::vector<office::pdf::PageOf> pagesOfStudents(const PrintableRun& run, const std::vector<PrintedStudent>& students) {
  std::vector<office::pdf::PageOf> pages;
  for (const PrintedStudent& student : run.students) {
    const bool chosen = std::any_of(students.begin(), students.end(), [&](const PrintedStudent& s) {
      return s.document == student.document && s.certificate == student.certificate;
    });
    if (!chosen) continue;
    const int count = run.pagesPerCertificate(student.document);
    // Back to zero-based: certificate 3 with 2 pages each starts at page 5, so indexes 4 and 5 are
    // added.
    const int first = run.firstPageOf(student) - 1;
    for (int page = first; page < first + count; ++page) pages.push_back({run.pdfOf(student.document), page});
  }
  return pages;
}

// All or nothing: one number without a student refuses the whole request and names the numbers
// that were not found. If several students of the run share a number, all of them are returned.
std::variant<std::vector<PrintedStudent>, Refusal> studentsNumbered(const PrintableRun& run,
                                                                    const QStringList& numbers) {
  QStringList unknown;
  std::vector<PrintedStudent> chosen;
  for (const PrintedStudent& student : run.students) {
    if (numbers.contains(student.studentNumber)) chosen.push_back(student);
  }
  for (const QString& number : numbers) {
    const bool known =
        std::any_of(chosen.begin(), chosen.end(), [&](const PrintedStudent& s) { return s.studentNumber == number; });
    if (!known) unknown << number;
  }
  if (!unknown.isEmpty()) {
    return printRefusal(QStringLiteral("这次生成的证书中没有学籍号为 %1 的学生(班级没有勾选,或学籍号不对),没有打印。"
                                       "请检查学籍号和勾选的班级后重试!")
                            .arg(unknown.join(QStringLiteral("、"))),
                        QStringLiteral("noSuchStudent"));
  }
  return chosen;
}

// Name and number are filled in by one arg call, so a percent sign followed by a digit in a name
// is not taken for a placeholder.
QString studentNamed(const PrintedStudent& student) {
  return QStringLiteral("第%1行 %2(%3)").arg(student.row).arg(student.name, student.studentNumber);
}

// An empty name asks for the default printer. The printer's state is checked before anything is
// written or submitted, and a stopped printer is reported as stopped even if it also rejects jobs.
std::variant<office::Printer, Refusal> choosePrinter(office::PrintService& service, const QString& name) {
  std::vector<office::Printer> printers;
  try {
    printers = service.printers();
  } catch (const office::PrintError& error) {
    if (error.kind() == office::PrintError::Kind::Unreachable) return unreachable(error);
    return printRefusal(QStringLiteral("打印服务没有列出打印机,没有打印。请稍后重试!"), QStringLiteral("printFailed"),
                        error.details());
  }
  if (printers.empty()) {
    return printRefusal(QStringLiteral("这台电脑还没有添加打印机,没有打印。请先在系统设置中添加打印机,然后重试!"),
                        QStringLiteral("noPrinter"));
  }
  const auto found = std::find_if(printers.begin(), printers.end(), [&](const office::Printer& printer) {
    return name.isEmpty() ? printer.isDefault : printer.name == name;
  });
  if (found == printers.end()) {
    return printRefusal(
        name.isEmpty()
            ? QStringLiteral("这台电脑没有默认打印机,没有打印。请指定一台打印机(%1)后重试!").arg(printerNames(printers))
            : QStringLiteral("没有名为 %1 的打印机,没有打印。这台电脑的打印机有:%2。请选择其中一台后重试!")
                  .arg(name, printerNames(printers)),
        QStringLiteral("noPrinter"));
  }
  if (found->state == office::Printer::State::Stopped) {
    return printRefusal(QStringLiteral("打印机 %1 已暂停,没有发送任何页面。请在系统的打印机设置中恢复(启用)这台打印机,"
                                       "然后重试!")
                            .arg(found->name),
                        QStringLiteral("printerStopped"), found->reasons);
  }
  if (!found->acceptingJobs) {
    return printRefusal(
        QStringLiteral("打印机 %1 现在不接受打印任务,没有发送任何页面。请在系统的打印机设置中让它接受任务,"
                       "然后重试!")
            .arg(found->name),
        QStringLiteral("printerNotAccepting"), found->reasons);
  }
  return *found;
}

// Without an offset in the order the default PrinterOffset applies, since no printer is known
// here; sendToPrinter looks up the printer's own offset instead.
void composePrint(const PrintOrder& order, const QString& path) {
  office::pdf::writePages(order.pages, order.offset.value_or(PrinterOffset{}).shift(), path, order.marks);
}

std::variant<SentJob, Refusal> sendToPrinter(office::PrintService& service, const PrintOrder& order,
                                             const QString& workFolder) {
  auto chosen = choosePrinter(service, order.printer);
  if (auto* refusal = std::get_if<Refusal>(&chosen)) return *refusal;
  const office::Printer printer = std::get<office::Printer>(chosen);
  // Must come before the paper is measured, because front() on an empty list is undefined.
  if (order.pages.empty()) {
    return printRefusal(QStringLiteral("没有选择要打印的班级或学生。请至少选择一个后重试!"),
                        QStringLiteral("nothingChosen"));
  }
  try {
    // The first page decides the paper for the whole job; the sizes of later pages are not
    // compared with it.
    const office::PaperSize paper = office::pdf::pageSize(order.pages.front().pdfPath, order.pages.front().page);
    const std::optional<QString> media = service.paperFor(printer.name, paper);
    if (!media) {
      return printRefusal(QStringLiteral("打印机 %1 没有 %2×%3 毫米的纸张(证书模板的纸张大小),没有发送任何页面。"
                                         "请在打印机的设置中添加这个纸张大小,或换一台打印机后重试!")
                              .arg(printer.name, millimetres(paper.widthMm), millimetres(paper.heightMm)),
                          QStringLiteral("paperMissing"));
    }
    // An offset in the order wins over the one kept for the printer. The value used is returned in
    // SentJob, so the caller learns which shift was printed.
    const PrinterOffset offset = order.offset.value_or(offsetFor(printer.name));
    // The name is fixed, so each send into the same work folder writes to the same path.
    const QString sent = QDir(workFolder).filePath(QStringLiteral("print.pdf"));
    office::pdf::writePages(order.pages, offset.shift(), sent, order.marks);
    const int id = service.submit({printer.name, sent, order.title, *media});
    const int pages = static_cast<int>(order.pages.size());
    qCInfo(runLog).noquote() << QStringLiteral("print job %1 on %2: %3 pages on %4, offset %5 mm, %6")
                                    .arg(id)
                                    .arg(printer.name)
                                    .arg(pages)
                                    .arg(*media, offset.text(),
                                         order.students.isEmpty() ? order.title
                                                                  : order.students.join(QStringLiteral(", ")));
    return SentJob{printer.name, id, pages, offset};
  } catch (const office::PrintError& error) {
    qCWarning(runLog).noquote() << "the print job was not sent:" << error.details();
    if (error.kind() == office::PrintError::Kind::Unreachable) return unreachable(error);
    return printRefusal(QStringLiteral("打印机 %1 拒绝了这个打印任务,没有打印。请检查打印机后重试!").arg(printer.name),
                        QStringLiteral("printRefused"), error.details());
  } catch (const std::exception& error) {
    qCWarning(runLog).noquote() << "the pages to print were not made:" << error.what();
    return printRefusal(QStringLiteral("无法准备要打印的页面,没有打印。请关闭程序后重新生成,然后重试!"),
                        QStringLiteral("printFailed"), QString::fromLocal8Bit(error.what()));
  }
}

// Blocks the calling thread until the job ends, is cancelled or the service fails; there is no
// time limit, so a job waiting for paper is polled on. An empty result means the job completed.
Check followJob(office::PrintService& service, const SentJob& job, const std::function<bool()>& cancelled) {
  try {
    for (;;) {
      const office::JobState state = service.jobState(job.printer, job.jobId);
      if (state == office::JobState::Completed) return std::nullopt;
      if (state == office::JobState::Cancelled || state == office::JobState::Aborted) {
        qCWarning(runLog).noquote()
            << QStringLiteral("print job %1 on %2 ended unprinted").arg(job.jobId).arg(job.printer);
        return printRefusal(
            QStringLiteral(
                "打印机 %1 上的打印任务 %2 没有打完(被取消或出错)。请检查打印机,再把没有印出的学生选出来重印!")
                .arg(job.printer)
                .arg(job.jobId),
            QStringLiteral("printAborted"));
      }
      // Asked after the job's state, so a job that has already completed counts as printed even if
      // the user has just cancelled. The callback may be empty, in which case the job cannot be
      // cancelled from here.
      if (cancelled && cancelled()) {
        service.cancel(job.printer, job.jobId);
        qCInfo(runLog).noquote() << QStringLiteral("print job %1 on %2 cancelled").arg(job.jobId).arg(job.printer);
        return printRefusal(
            QStringLiteral("打印任务 %1 已取消。已经印出的页面请看打印机;要重印的学生可以单独选出来打印。")
                .arg(job.jobId),
            QStringLiteral("printCancelled"));
      }
      QThread::msleep(kJobPollMs);
    }
  } catch (const office::PrintError& error) {
    qCWarning(runLog).noquote() << "the print job could not be followed:" << error.details();
    return printRefusal(QStringLiteral("打印任务 %1 已发送到打印机 %2,但打印服务不再回答。请在打印机上查看是否印出!")
                            .arg(job.jobId)
                            .arg(job.printer),
                        QStringLiteral("printUnknown"), error.details());
  }
}

}  // namespace generation
