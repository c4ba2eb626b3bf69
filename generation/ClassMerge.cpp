#include "generation/ClassMerge.h"

#include <QFile>
#include <QThread>
#include <algorithm>

namespace generation {

namespace {

// What one office instance takes at its peak while it stores a class.
constexpr qint64 kInstanceBytes = 210LL * 1024 * 1024;

qint64 availableMemory() {
  QFile info(QStringLiteral("/proc/meminfo"));
  if (!info.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : info.readAll().split('\n')) {
    if (line.startsWith("MemAvailable:")) return line.simplified().split(' ').value(1).toLongLong() * 1024;
  }
  return -1;
}

}  // namespace

QString documentPath(const QString& outputFolder, const QString& documentName) {
  // Joined as it stands: a folder that ends in "/" gives a doubled separator.
  return outputFolder + QLatin1Char('/') + documentName + QStringLiteral(".doc");
}

int mergeInstances(int classes) {
  int count = std::min({classes, QThread::idealThreadCount(), kMaxMergeInstances});
  if (const qint64 memory = availableMemory(); memory > 0) {
    count = std::min<qint64>(count, memory / 2 / kInstanceBytes);
  }
  return std::max(count, 1);
}

void mergeClasses(office::MainDocument& document, const PrintedSelection& printed, const QString& outputFolder,
                  RunProgress* progress) {
  std::vector<office::MainDocument::MergeJob> jobs;
  for (int j = 1; j <= printed.printedClassCount; ++j) {
    const RecordRange range = recordRange(printed.printedClasses, j);
    jobs.push_back({range.first, range.last, documentPath(outputFolder, range.documentName)});
  }
  const int total = printed.printedRecordCount;
  office::MainDocument::MergeProgress report;
  if (progress) {
    report = [&](int done, const QStringList& inWork) {
      const QString step = inWork.isEmpty() ? QStringLiteral("正在生成证书(已完成 %1/%2 人)……").arg(done).arg(total)
                                            : QStringLiteral("正在生成 %1(已完成 %2/%3 人)……")
                                                  .arg(inWork.join(QStringLiteral("、")))
                                                  .arg(done)
                                                  .arg(total);
      emit progress->advanced(step, 1 + done, 1 + total);
    };
  }
  document.mergeToFiles(jobs, report);
}

}  // namespace generation
