#include "generation/TemplatePreparation.h"

#include <optional>
#include <vector>

#include "generation/Roster.h"

namespace generation {

namespace {
// 日期, 日期1, 日期2 and 编号 follow the merge fields' names.
constexpr int kFixedTextCount = 4;
}  // namespace

std::optional<QString> placeholderName(const QString& boxText) {
  const QString text = boxText.trimmed();
  if (text.size() < 2 || !text.startsWith(QStringLiteral("《")) || !text.endsWith(QStringLiteral("》"))) {
    return std::nullopt;
  }
  return text.mid(1, text.size() - 2).trimmed();
}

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
      if (texts[i] && placeholderName(*texts[i]) == name) {
        convert(static_cast<int>(i));
        texts[i].reset();
      }
    }
  };
  for (int j = 0; j < roster::kMergeColumns; ++j) {
    convertMatching(fieldNames.at(j), [&](int box) { document.insertMergeField(box, fieldNames.at(j)); });
  }
  for (int o = 0; o < kFixedTextCount; ++o) {
    convertMatching(fieldNames.at(roster::kMergeColumns + o),
                    [&](int box) { document.replaceText(box, replaceTexts.at(o)); });
  }
  // The boxes are not joined into one group: frames cannot be grouped, and a group of
  // drawing shapes comes out of the Word 97 export up to 0.4 pt away from where the
  // shapes stood. Each box keeps its own page position, which is what grouping is for.
}

}  // namespace generation
