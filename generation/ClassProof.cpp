/*
 * Holds each class's laid-out PDF against the template's own print and decides whether the run may
 * write its documents. readTemplatePrint takes the promised pages; laidOut then starts a
 * background proof for a class and keeps its future in proofs_ under the mutex. approve collects
 * the futures in job order, starting a proof that is not there yet. Faults that are cut values
 * alone go to the teacher as a question; otherwise the reason is left in refusal_.
 */
#include "generation/ClassProof.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <future>

#include "generation/Roster.h"
#include "generation/RunLog.h"
#include "office/OfficeError.h"

namespace generation {

namespace {

// The list names this many faults; the count tells of the rest.
constexpr int kFaultsListed = 12;

// readPrintedPages reports failure through its text argument; it becomes an exception here, so
// that a proof on another thread can carry it in its future to approve.
std::vector<office::pdf::PrintedPage> pagesOf(const QString& pdfPath) {
  QString error;
  auto pages = office::pdf::readPrintedPages(pdfPath, error);
  if (!error.isEmpty()) throw office::OfficeError(office::OfficeError::FileFailed, error);
  return pages;
}

// One fault of another kind in any class takes the choice away from the whole run. Without faults
// this is true as well, so approve has to look for faults first.
bool teacherMayChoose(const std::vector<std::vector<ProofFault>>& faults) {
  return std::all_of(faults.begin(), faults.end(), [](const auto& ofClass) {
    return std::all_of(ofClass.begin(), ofClass.end(), [](const ProofFault& f) { return f.kind == ProofFault::Cut; });
  });
}

}  // namespace

TemplatePrint readTemplatePrint(office::MainDocument& document, const QStringList& boxTexts) {
  TemplatePrint print;
  print.boxTexts = boxTexts;
  const QTemporaryDir folder;
  if (!folder.isValid()) {
    throw office::OfficeError(office::OfficeError::FileFailed, QStringLiteral("无法建立临时文件夹"));
  }
  const QString pdf = folder.filePath(QStringLiteral("template.pdf"));
  document.exportAsPdf(pdf);
  // The pages are read while folder is in scope: QTemporaryDir deletes the PDF with the folder on
  // return.
  print.pages = pagesOf(pdf);
  return print;
}

// document, printed and inputs are kept by reference and must outlive the object. proofs_ gets its
// full size here and is not resized later, so each job index must be below printedClassCount.
ClassProof::ClassProof(TemplatePrint promised, const office::MainDocument& document, const PrintedSelection& printed,
                       const RunInputs& inputs)
    : promised_(std::move(promised)),
      document_(document),
      printed_(printed),
      inputs_(inputs),
      valueOf_([this](int record, const QString& name) -> std::optional<QString> {
        if (!printed_.fieldNames.contains(name)) return std::nullopt;
        return document_.fieldValue(record, name);
      }),
      proofs_(static_cast<size_t>(printed.printedClassCount)) {}

QString ClassProof::studentOf(int record) const {
  const QString nameField = printed_.fieldNames.value(roster::kNameColumn - 1);
  const int row = printed_.studentRows.at(static_cast<size_t>(record - 1));
  return QStringLiteral("第%1行 %2").arg(row).arg(document_.fieldValue(record, nameField).simplified());
}

std::vector<int> ClassProof::rowsOf(const std::vector<std::vector<ProofFault>>& faults) const {
  std::vector<int> rows;
  for (const auto& ofClass : faults) {
    for (const ProofFault& fault : ofClass) {
      if (fault.record < 1) continue;
      const int row = printed_.studentRows.at(static_cast<size_t>(fault.record - 1));
      if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
    }
  }
  return rows;
}

QString ClassProof::listOf(const std::vector<std::vector<ProofFault>>& faults) const {
  QStringList lines;
  int total = 0;
  for (size_t j = 0; j < faults.size(); ++j) {
    for (const ProofFault& fault : faults[j]) {
      ++total;
      // Counting goes on past the limit: 15 faults give 12 lines and a last one with the total of
      // 15.
      if (lines.size() >= kFaultsListed) continue;
      const QString who = fault.record > 0
                              ? studentOf(fault.record)
                              : QStringLiteral("%1.doc").arg(
                                    recordRange(printed_.printedClasses, static_cast<int>(j) + 1).documentName);
      lines << QStringLiteral("%1:%2").arg(who, fault.what);
    }
  }
  if (total > lines.size()) lines << QStringLiteral("……共 %1 处").arg(total);
  return lines.join(QLatin1Char('\n'));
}

std::future<std::vector<ProofFault>> ClassProof::proofOf(size_t job, const QString& pdfPath) const {
  const RecordRange range = recordRange(printed_.printedClasses, static_cast<int>(job) + 1);
  // The task has its own copy of the path but reads promised_ and valueOf_ through this. A future
  // from std::async waits for its task when destroyed, and proofs_, declared after both, is
  // destroyed before them; declared above them, it would let a task read dead members.
  return std::async(std::launch::async, [this, pdfPath, range] {
    return proveClass(promised_, pagesOf(pdfPath), range.first, range.last, valueOf_);
  });
}

void ClassProof::laidOut(size_t job, const QString& pdfPath) {
  auto proof = proofOf(job, pdfPath);
  std::lock_guard lock(mutex_);
  proofs_[job] = std::move(proof);
}

bool ClassProof::approve(const QStringList& pdfPaths) {
  std::vector<std::vector<ProofFault>> faults;
  for (qsizetype j = 0; j < pdfPaths.size(); ++j) {
    // A class the office failed to store is not written, and told of as that failure.
    if (pdfPaths[j].isEmpty()) {
      // The empty entry keeps faults in step with the jobs: listOf finds a class's document name
      // by its index.
      faults.emplace_back();
      continue;
    }
    std::future<std::vector<ProofFault>> proof;
    {
      std::lock_guard lock(mutex_);
      proof = std::move(proofs_[static_cast<size_t>(j)]);
    }
    // The future is empty when laidOut was not called for this job. get below waits for the task
    // and rethrows what it threw, such as the OfficeError from pagesOf.
    if (!proof.valid()) proof = proofOf(static_cast<size_t>(j), pdfPaths[j]);
    faults.push_back(proof.get());
  }
  const bool anyFault = std::any_of(faults.begin(), faults.end(), [](const auto& f) { return !f.empty(); });
  if (!anyFault) return true;
  const QString list = listOf(faults);
  qCWarning(runLog).noquote() << "the certificates do not print as the template shows:\n" << list;
  if (teacherMayChoose(faults)) {
    const QString question = QStringLiteral(
                                 "下面这些内容比模板中的文本框长,印在证书上会不完整:\n\n%1\n\n"
                                 "仍然照这样生成证书吗?选“否”则不写入任何证书文件,可以先在模板中加宽这些文本框"
                                 "(或改小字号)后重试。")
                                 .arg(list);
    // Without a callback to ask, cut values are refused just as if the teacher had said no.
    if (inputs_.printCutValues && inputs_.printCutValues(question)) {
      qCInfo(runLog) << "the teacher chose to print the values cut by their boxes";
      return true;
    }
    refusal_ = kinded(Refusal{QStringLiteral("下面这些内容比模板中的文本框长,印在证书上会不完整,没有写入任何证书文件"
                                             "(名单已整理好):\n\n%1\n\n请在模板中加宽这些文本框(或改小字号),"
                                             "或缩短名单中的内容,然后重试!")
                                  .arg(list)},
                      QStringLiteral("cutValues"), rowsOf(faults));
    return false;
  }
  refusal_ =
      kinded(Refusal{QStringLiteral("证书核对没有通过:下面的证书印出来与模板不符,没有写入任何证书文件(名单已整理好):"
                                    "\n\n%1\n\n这多半是模板的排版在本机上无法照原样印出。请检查模板中这些文本框"
                                    "(字体、文字方向、页面设置),或把模板和这段说明发给作者!")
                         .arg(list)},
             QStringLiteral("certificatesDiffer"), rowsOf(faults));
  return false;
}

}  // namespace generation
