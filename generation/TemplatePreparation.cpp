#include "generation/TemplatePreparation.h"

#include <optional>
#include <vector>

namespace generation {

namespace {
constexpr int kMergeFieldCount = 9;
constexpr int kFixedTextCount = 4;
}  // namespace

QString placeholder(const QString& name) { return QStringLiteral("《") + name + QStringLiteral("》"); }

QStringList replaceTexts(int year, const QString& schoolNumber, const text::DayNumeralTable& numerals) {
  const QString current = text::digitNumerals(QString::number(year), numerals);
  const QString threeYearsBefore = text::digitNumerals(QString::number(year - 3).mid(2, 2), numerals);
  return {current, threeYearsBefore, current.right(2), schoolNumber};
}

void prepareTemplate(office::MainDocument& document, const QStringList& fieldNames, const QStringList& replaceTexts) {
  // Each box's text is read once; a converted box is forgotten, since it no longer
  // holds a placeholder.
  std::vector<std::optional<QString>> texts;
  for (int i = 0; i < document.textBoxCount(); ++i) texts.emplace_back(document.textBoxText(i));

  auto convertMatching = [&](const QString& name, auto&& convert) {
    for (size_t i = 0; i < texts.size(); ++i) {
      if (texts[i] && *texts[i] == placeholder(name)) {
        convert(static_cast<int>(i));
        texts[i].reset();
      }
    }
  };
  for (int j = 0; j < kMergeFieldCount; ++j) {
    convertMatching(fieldNames.at(j), [&](int box) { document.insertMergeField(box, fieldNames.at(j)); });
  }
  for (int o = 0; o < kFixedTextCount; ++o) {
    convertMatching(fieldNames.at(kMergeFieldCount + o),
                    [&](int box) { document.replaceText(box, replaceTexts.at(o)); });
  }
  document.groupTextBoxes();
}

}  // namespace generation
