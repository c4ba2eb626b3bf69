#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

#include "generation/Refusal.h"
#include "office/WordProcessor.h"
#include "text/ChineseNumerals.h"

namespace generation {

// The fixed texts of a run: the year as four numerals (二○一八), the last two digits of
// the year three years before (一五), the last two digits of the year (一八), and the
// school number as typed.
QStringList replaceTexts(int year, const QString& schoolNumber, const text::DayNumeralTable& numerals);

// Turns the template's placeholders into merge fields and fixed texts: a box whose
// whole text is 《name》 becomes the merge field of that name when the name is one of
// the nine roster headers (fieldNames 0-8), or the matching entry of replaceTexts when
// it is 日期, 日期1, 日期2 or 编号 (fieldNames 9-12). Fields go first, names in order, boxes
// in order; a converted box matches no later name. A box that names fields among other
// words is merged as it stands: each placeholder gets its value, the fixed texts too.
void prepareTemplate(office::MainDocument& document, const QStringList& fieldNames, const QStringList& replaceTexts);

// The names of the placeholders the template's boxes hold, read before the roster is
// opened; refused when there is nothing to merge: no text box (an empty or damaged file
// loads as an empty document, which would print blank forms), no box that holds a
// placeholder, or a picture that the template only links to, which the engine does not
// fetch and so would leave out of every certificate.
// Beside them, what looks like a placeholder in other brackets («姓名», <<性别>>,
// ＜＜出生年＞＞, 〈出生月〉, 【出生日】), as the template writes it: it would print as
// it stands.
struct TemplatePlaceholders {
  QStringList names;
  QStringList lookAlikes;
  // Each box's text as the template has it, in the boxes' order.
  QStringList boxTexts = {};
};
using TemplateResult = std::variant<TemplatePlaceholders, Refusal>;
TemplateResult templatePlaceholders(const office::MainDocument& document, const QString& templatePath);

// Refuses a template none of whose placeholders names a roster header or a fixed text:
// every certificate would print without a student's data; and one with a look-alike of
// a placeholder whose name is a header or fixed text, which would print as it stands.
Findings checkPlaceholdersMatch(const TemplatePlaceholders& placeholders, const QStringList& fieldNames,
                                const QString& templatePath);

// The name a box's text holds between 《 and 》, white space around it and the box's
// text trimmed: " 《 姓名 》" holds 姓名. Nothing when the text is no placeholder.
std::optional<QString> placeholderName(const QString& boxText);
// Every placeholder a box's text names, also among other words ("《出生年》年《出生月》月"),
// each once, in order.
QStringList placeholderNamesIn(const QString& boxText);
// 《name》 among other words: the name is its first group.
const QRegularExpression& placeholderPattern();

}  // namespace generation
