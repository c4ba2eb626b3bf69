#include "generation/TemplatePreparation.h"

#include <QDir>
#include <QRegularExpression>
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

QStringList placeholderNamesIn(const QString& boxText) {
  static const QRegularExpression placeholder(QStringLiteral("《([^《》]+)》"));
  QStringList names;
  for (auto match = placeholder.globalMatch(boxText); match.hasNext();) {
    const QString name = match.next().captured(1).trimmed();
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  return names;
}

QStringList replaceTexts(int year, const QString& schoolNumber, const text::DayNumeralTable& numerals) {
  const QString current = text::digitNumerals(QString::number(year), numerals);
  const QString threeYearsBefore = text::digitNumerals(QString::number(year - 3).mid(2, 2), numerals);
  return {current, threeYearsBefore, current.right(2), schoolNumber};
}

void prepareTemplate(office::MainDocument& document, const QStringList& fieldNames, const QStringList& replaceTexts) {
  // The fixed texts are fields too where a box names them among other words.
  document.addFixedFields(fieldNames.mid(roster::kMergeColumns, kFixedTextCount), replaceTexts);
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

TemplateResult templatePlaceholders(const office::MainDocument& document, const QString& templatePath) {
  const QString shown = QDir::toNativeSeparators(templatePath);
  const int boxes = document.textBoxCount();
  if (boxes == 0) {
    // Placeholders written in the body or a table, as a teacher lays a form out in Word.
    if (const QStringList written = placeholderNamesIn(document.bodyText()); !written.isEmpty()) {
      return Refusal(
          QStringLiteral("证书模板 %1 中的占位符(《%2》)写在正文或表格里,没有放在文本框中;"
                         "程序只填写文本框中的占位符,文本框的位置就是打印的位置。请在模板中为每一项插入文本框"
                         "(“插入”→“文本框”),把占位符移进去,并把文本框固定在页面上,然后重试!")
              .arg(shown, written.join(QStringLiteral("》、《"))));
    }
    return Refusal(
        QStringLiteral("证书模板 %1 中没有文本框,无法生成证书。模板可能已损坏或是空的,请检查模板后重试!").arg(shown));
  }
  if (const int missing = document.picturesNotHeld(); missing > 0) {
    return Refusal(
        QStringLiteral("证书模板 %1 中有 %2 张图片没有保存在模板里,只是链接到网址或其他文件。程序不会去读取这些链接,"
                       "证书上将缺少这些图片。请在 Word 中把图片嵌入模板(“编辑”→“链接”→“断开链接”,"
                       "或插入图片时不选“链接到文件”)后重试!")
            .arg(shown)
            .arg(missing));
  }
  QStringList names;
  for (int i = 0; i < boxes; ++i) {
    for (const QString& name : placeholderNamesIn(document.textBoxText(i))) {
      if (!names.contains(name)) names << name;
    }
  }
  if (names.isEmpty()) {
    return Refusal(QStringLiteral("证书模板 %1 的文本框中没有占位符(如《姓名》),证书上将没有学生的数据。"
                                  "请在模板的文本框中写上占位符后重试!")
                       .arg(shown));
  }
  return names;
}

Check checkPlaceholdersMatch(const QStringList& placeholders, const QStringList& fieldNames,
                             const QString& templatePath) {
  for (const QString& name : placeholders) {
    if (fieldNames.contains(name)) return std::nullopt;
  }
  return Refusal{QStringLiteral("证书模板 %1 中的占位符(%2)没有一个与名单“附件”表第1行的表头或固定文字"
                                "(日期、日期1、日期2、编号)相同,证书上将没有学生的数据。名单没有改动。"
                                "请让占位符与表头一致后重试!")
                     .arg(QDir::toNativeSeparators(templatePath), placeholders.join(QStringLiteral("、")))};
}

}  // namespace generation
