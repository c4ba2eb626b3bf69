#include "generation/ClassMerge.h"

namespace generation {

QString documentPath(const QString& outputFolder, const QString& documentName) {
  // Joined as it stands: a folder that ends in "/" gives a doubled separator.
  return outputFolder + QLatin1Char('/') + documentName + QStringLiteral(".doc");
}

void mergeClasses(office::MainDocument& document, const PrintedSelection& printed, const QString& outputFolder,
                  RunProgress* progress) {
  for (int j = 1; j <= printed.printedClassCount; ++j) {
    const RecordRange range = recordRange(printed.printedClasses, j);
    if (progress) {
      emit progress->advanced(
          QStringLiteral("正在生成 %1.doc(%2 人)……").arg(range.documentName).arg(range.last - range.first + 1), j,
          printed.printedClassCount + 1);
    }
    document.mergeToFile(range.first, range.last, documentPath(outputFolder, range.documentName));
  }
}

}  // namespace generation
