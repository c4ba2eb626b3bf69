/*
 * Cleans typed identity numbers and finds the first thing wrong with them. Later tests lean on
 * earlier ones: the form test guarantees the length and digits that the date and checksum code
 * index without checking.
 */
#include "generation/IdNumbers.h"

#include <QDate>

namespace generation {

namespace {

constexpr int kIdLength = 18;
constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr char16_t kCheckCharacters[] = u"10X98765432";

// ASCII digits only; QChar::isDigit would also let full-width ones through.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool hasIdForm(QStringView id) {
  if (id.size() != kIdLength) return false;
  for (int i = 0; i < kIdLength - 1; ++i) {
    if (!isDigit(id.at(i))) return false;
  }
  const QChar last = id.at(kIdLength - 1);
  return isDigit(last) || last == QLatin1Char('X') || last == QLatin1Char('x');
}

}  // namespace

QString cleanedId(const QString& typed) {
  QString id = typed.trimmed();
  if (id.startsWith(QLatin1Char('\''))) id = id.mid(1).trimmed();
  return id;
}

QChar idCheckCharacter(QStringView first17) {
  int sum = 0;
  for (int i = 0; i < 17; ++i) sum += first17.at(i).digitValue() * kWeights[i];
  // A sum of 24 leaves 2, which picks X.
  return QChar(kCheckCharacters[sum % 11]);
}

IdProblem idProblem(QStringView id) {
  if (!hasIdForm(id)) return IdProblem::Form;
  const QDate birth(id.mid(6, 4).toInt(), id.mid(10, 2).toInt(), id.mid(12, 2).toInt());
  if (!birth.isValid()) return IdProblem::BirthDate;
  // Only the first 17 characters are summed; toUpper lets a small x pass.
  if (idCheckCharacter(id) != id.at(kIdLength - 1).toUpper()) return IdProblem::CheckCharacter;
  return IdProblem::None;
}

}  // namespace generation
