/*
 * Turns the outcome of a check and the inputs it was made for into a report, as Chinese text for
 * people or as one JSON object for scripts. The text grows in a fixed order of paths,
 * placeholders, fonts and classes, then forks on passes(): a passing check lists the documents to
 * come, a failing one its numbered refusals. The JSON does not fork and carries both lists
 * whatever the result.
 */
#include "batch/CheckReport.h"

#include <QDir>
#include <QJsonArray>

namespace batch {

namespace {

int tickedClasses(const generation::RunCheck& check) {
  return static_cast<int>(std::count_if(check.classes.begin(), check.classes.end(),
                                        [](const generation::ClassSummary& c) { return c.ticked; }));
}

QString classLines(const generation::RunCheck& check) {
  QString text = QStringLiteral("班级(共 %1 个,勾选 %2 个):\n").arg(check.classes.size()).arg(tickedClasses(check));
  for (const auto& summary : check.classes) {
    // Each arg() fills the lowest marker still left, so the order of the calls matters. The
    // ordinal is padded to two digits, 3 becoming 03, and an unticked class passes an empty string
    // so that no %4 stays in the line.
    text += QStringLiteral("  %1  班级编号 %2  %3 人%4\n")
                .arg(summary.ordinal, 2, 10, QLatin1Char('0'))
                .arg(summary.number)
                .arg(summary.students)
                .arg(summary.ticked ? QStringLiteral("  √ 勾选") : QString());
  }
  return text;
}

QString documentLines(const generation::RunInputs& inputs, const generation::RunCheck& check) {
  if (check.documents.empty()) return QStringLiteral("将生成:没有文件(没有勾选的班级)\n");
  // Without an output folder the place is left out and the heading reads 将生成: alone.
  const QString where = inputs.outputFolder.isEmpty()
                            ? QString()
                            : QStringLiteral("到 %1").arg(QDir::toNativeSeparators(inputs.outputFolder));
  QString text = QStringLiteral("将生成%1:\n").arg(where);
  for (const auto& document : check.documents) {
    text += QStringLiteral("  %1.doc  %2 人\n").arg(document.name).arg(document.records);
  }
  return text;
}

}  // namespace

QString checkText(const generation::RunInputs& inputs, const generation::RunCheck& check) {
  // Both paths go into one arg() call, which fills the markers in a single pass: a path that
  // itself contains %2 is not taken for a marker.
  QString text = QStringLiteral("模板:%1\n名单:%2\n")
                     .arg(QDir::toNativeSeparators(inputs.templatePath), QDir::toNativeSeparators(inputs.rosterPath));
  if (!check.placeholders.isEmpty()) {
    text += QStringLiteral("占位符:%1\n").arg(check.placeholders.join(QStringLiteral("、")));
  }
  if (!check.unmatchedPlaceholders.isEmpty()) {
    text += QStringLiteral("与表头和固定文字都不符的占位符(它们不会被替换,会原样印在证书上):%1\n")
                .arg(check.unmatchedPlaceholders.join(QStringLiteral("、")));
  }
  for (const QString& notice : check.fontNotices) text += QStringLiteral("字体:%1\n").arg(notice);
  if (!check.classes.empty()) text += classLines(check);
  // A passing check ends here, so the numbered refusals below belong to a failing one, which in
  // turn gets no list of documents.
  if (check.passes()) return text + documentLines(inputs, check) + QStringLiteral("检查结果:可以生成。\n");
  text += QStringLiteral("检查结果:生成会被拒绝,原因如下(改正后请再检查一次):\n");
  int number = 0;
  for (const auto& refusal : check.findings) {
    // A refusal may span several lines; its breaks become spaces to keep it on its numbered line.
    // replace() works in place, hence the copy of the const text.
    text += QStringLiteral("  %1. %2\n")
                .arg(++number)
                .arg(QString(refusal.text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    if (!refusal.details.isEmpty()) text += QStringLiteral("     详细信息:%1\n").arg(refusal.details);
  }
  return text;
}

QJsonArray rowsJson(const std::vector<int>& rows) {
  QJsonArray array;
  for (int row : rows) array.append(row);
  return array;
}

// Unlike the text, this gives paths as the inputs hold them and messages with their line breaks.
// An empty list becomes an empty array, so a script finds the same keys after every check.
QJsonObject checkJson(const generation::RunInputs& inputs, const generation::RunCheck& check) {
  QJsonArray refusals;
  for (const auto& refusal : check.findings) {
    refusals.append(QJsonObject{{QStringLiteral("kind"), refusal.kind},
                                {QStringLiteral("rows"), rowsJson(refusal.rows)},
                                {QStringLiteral("message"), refusal.text},
                                {QStringLiteral("details"), refusal.details}});
  }
  QJsonArray classes;
  for (const auto& summary : check.classes) {
    classes.append(QJsonObject{{QStringLiteral("ordinal"), summary.ordinal},
                               {QStringLiteral("number"), summary.number},
                               {QStringLiteral("students"), summary.students},
                               {QStringLiteral("ticked"), summary.ticked}});
  }
  QJsonArray documents;
  for (const auto& document : check.documents) {
    // The name is held without its extension, which is added here as it is in the text report.
    documents.append(QJsonObject{{QStringLiteral("file"), document.name + QStringLiteral(".doc")},
                                 {QStringLiteral("records"), document.records}});
  }
  return {{QStringLiteral("template"), inputs.templatePath},
          {QStringLiteral("roster"), inputs.rosterPath},
          {QStringLiteral("output"), inputs.outputFolder},
          {QStringLiteral("passes"), check.passes()},
          {QStringLiteral("officeFailed"), check.failed},
          {QStringLiteral("refusals"), refusals},
          {QStringLiteral("placeholders"), QJsonArray::fromStringList(check.placeholders)},
          {QStringLiteral("unmatchedPlaceholders"), QJsonArray::fromStringList(check.unmatchedPlaceholders)},
          {QStringLiteral("fontNotices"), QJsonArray::fromStringList(check.fontNotices)},
          {QStringLiteral("classes"), classes},
          {QStringLiteral("documents"), documents}};
}

}  // namespace batch
