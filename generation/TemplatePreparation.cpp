#include "generation/TemplatePreparation.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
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

const QRegularExpression& placeholderPattern() {
  static const QRegularExpression placeholder(QStringLiteral("《([^《》]+)》"));
  return placeholder;
}

QStringList placeholderNamesIn(const QString& boxText) {
  QStringList names;
  for (auto match = placeholderPattern().globalMatch(boxText); match.hasNext();) {
    const QString name = match.next().captured(1).trimmed();
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  return names;
}

namespace {

// Brackets teachers type for 《 and 》 by mistake, each as an opening and a closing one.
const QRegularExpression& lookAlikeBrackets() {
  static const QRegularExpression brackets(
      QStringLiteral("«([^«»]+)»|<<([^<>]+)>>|＜＜([^＜＞]+)＞＞|〈([^〈〉]+)〉|【([^【】]+)】"));
  return brackets;
}

QString noPlaceholdersMessage(const QString& shownTemplate) {
  return QStringLiteral(
             "证书模板 %1 的文本框中没有占位符(如《姓名》),证书上将没有学生的数据。"
             "请在模板的文本框中写上占位符后重试!")
      .arg(shownTemplate);
}

// The name a look-alike holds: the group that matched.
QString lookAlikeName(const QRegularExpressionMatch& match) {
  for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
    if (!match.captured(group).isEmpty()) return match.captured(group).trimmed();
  }
  return {};
}

}  // namespace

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
      return kinded(
          Refusal(QStringLiteral("证书模板 %1 中的占位符(《%2》)写在正文或表格里,没有放在文本框中;"
                                 "程序只填写文本框中的占位符,文本框的位置就是打印的位置。请在模板中为每一项插入文本框"
                                 "(“插入”→“文本框”),把占位符移进去,并把文本框固定在页面上,然后重试!")
                      .arg(shown, written.join(QStringLiteral("》、《")))),
          QStringLiteral("placeholdersOutsideBoxes"));
    }
    return kinded(
        Refusal(QStringLiteral("证书模板 %1 中没有文本框,无法生成证书。模板可能已损坏或是空的,请检查模板后重试!")
                    .arg(shown)),
        QStringLiteral("noTextBoxes"));
  }
  if (const int missing = document.picturesNotHeld(); missing > 0) {
    return kinded(
        Refusal(QStringLiteral(
                    "证书模板 %1 中有 %2 张图片没有保存在模板里,只是链接到网址或其他文件。程序不会去读取这些链接,"
                    "证书上将缺少这些图片。请在 Word 中把图片嵌入模板(“编辑”→“链接”→“断开链接”,"
                    "或插入图片时不选“链接到文件”)后重试!")
                    .arg(shown)
                    .arg(missing)),
        QStringLiteral("linkedPictures"));
  }
  QStringList names;
  QStringList lookAlikes;
  QStringList texts;
  for (int i = 0; i < boxes; ++i) {
    const QString text = document.textBoxText(i);
    texts << text;
    for (const QString& name : placeholderNamesIn(text)) {
      if (!names.contains(name)) names << name;
    }
    for (auto match = lookAlikeBrackets().globalMatch(text); match.hasNext();) {
      const QString written = match.next().captured(0);
      if (!lookAlikes.contains(written)) lookAlikes << written;
    }
  }
  if (names.isEmpty() && lookAlikes.isEmpty()) {
    return kinded(Refusal{noPlaceholdersMessage(shown)}, QStringLiteral("noPlaceholders"));
  }
  return TemplatePlaceholders{names, lookAlikes, texts};
}

Findings checkPlaceholdersMatch(const TemplatePlaceholders& placeholders, const QStringList& fieldNames,
                                const QString& templatePath) {
  Findings found;
  const QString shown = QDir::toNativeSeparators(templatePath);
  QStringList mistyped;
  QStringList meant;
  for (const QString& written : placeholders.lookAlikes) {
    const QString name = lookAlikeName(lookAlikeBrackets().match(written));
    if (!fieldNames.contains(name)) continue;
    mistyped << written;
    meant << QStringLiteral("《%1》").arg(name);
  }
  if (!mistyped.isEmpty()) {
    found.push_back(
        kinded(Refusal{QStringLiteral("证书模板 %1 中的 %2 看起来像占位符,但用的不是书名号《》,它们会原样印在证书上。"
                                      "请在模板中改成 %3 这样的写法后重试!")
                           .arg(shown, mistyped.join(QStringLiteral("、")), meant.join(QStringLiteral("、")))},
               QStringLiteral("lookAlikePlaceholders")));
  }
  const bool anyMatches = std::any_of(placeholders.names.begin(), placeholders.names.end(),
                                      [&](const QString& name) { return fieldNames.contains(name); });
  if (placeholders.names.isEmpty() && mistyped.isEmpty()) {
    found.push_back(kinded(Refusal{noPlaceholdersMessage(shown)}, QStringLiteral("noPlaceholders")));
  } else if (!anyMatches && mistyped.isEmpty()) {
    found.push_back(
        kinded(Refusal{QStringLiteral("证书模板 %1 中的占位符(%2)没有一个与名单“附件”表第1行的表头或固定文字"
                                      "(日期、日期1、日期2、编号)相同,证书上将没有学生的数据。名单没有改动。"
                                      "请让占位符与表头一致后重试!")
                           .arg(shown, placeholders.names.join(QStringLiteral("、")))},
               QStringLiteral("noMatchingPlaceholders")));
  }
  return found;
}

}  // namespace generation
