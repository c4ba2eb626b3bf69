/*
 * Turns the selection into one merge job per printed class and hands all jobs to the document in a
 * single call, whose result is returned unchanged. The engine's record counts and the start of the
 * approval are passed on to RunProgress as steps.
 */
#include "generation/ClassMerge.h"

#include "generation/GenerationRun.h"

namespace generation {

QString documentPath(const QString& outputFolder, const QString& documentName, const QString& suffix) {
  // Joined as it stands: a folder that ends in "/" gives a doubled separator.
  return outputFolder + QLatin1Char('/') + documentName + suffix;
}

bool mergeClasses(office::MainDocument& document, const PrintedSelection& printed, const QString& outputFolder,
                  const QString& pdfFolder, RunProgress* progress, const office::MainDocument::MergeApproval& approve,
                  const office::MainDocument::LaidOut& laidOut) {
  std::vector<office::MainDocument::MergeJob> jobs;
  for (int j = 1; j <= printed.printedClassCount; ++j) {
    const RecordRange range = recordRange(printed.printedClasses, j);
    // Without a PDF folder the path stays empty; joining would give "/01.pdf", a path at the root.
    const QString pdf = pdfFolder.isEmpty() ? QString() : documentPath(pdfFolder, range.documentName, ".pdf");
    jobs.push_back({range.first, range.last, documentPath(outputFolder, range.documentName), pdf});
  }
  const int total = printed.printedRecordCount;
  office::MainDocument::MergeProgress report;
  if (progress) {
    // Captures locals by reference, so it may be called only until mergeClasses returns. With 30
    // of 120 records done it reports step 31 of 121.
    report = [&](int done, const QStringList& inWork) {
      const QString step = inWork.isEmpty() ? QStringLiteral("正在生成证书(已完成 %1/%2 人)……").arg(done).arg(total)
                                            : QStringLiteral("正在生成 %1(已完成 %2/%3 人)……")
                                                  .arg(inWork.join(QStringLiteral("、")))
                                                  .arg(done)
                                                  .arg(total);
      emit progress->advanced(step, 1 + done, 1 + total);
    };
  }
  // Without approve, laidOut is not passed on either.
  if (!approve) return document.mergeToFiles(jobs, report);
  return document.mergeToFiles(
      jobs, report,
      [&](const QStringList& pdfPaths) {
        // The step count is already full here, so only the step's text changes.
        if (progress) emit progress->advanced(kProofStep, 1 + total, 1 + total);
        return approve(pdfPaths);
      },
      laidOut);
}

}  // namespace generation
