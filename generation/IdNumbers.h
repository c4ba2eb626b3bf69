#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace generation {

// Resident identity numbers as a roster holds them: 17 digits (characters 7 to 14 the
// birth date YYYYMMDD, character 17 the sex digit) and a check character.

// The number as typed without white space of any kind around it (spaces, ideographic
// and no-break spaces, tabs) and without the leading apostrophe that makes a
// spreadsheet keep digits as text.
QString cleanedId(const QString& typed);

// The check character of the first 17 digits: their weighted sum modulo 11 (weights
// 2^(17-i) mod 11) picks one of 1 0 X 9 8 7 6 5 4 3 2.
QChar idCheckCharacter(QStringView first17);

// What is wrong with a cleaned number, if anything, in the order the roster check asks:
// its form (17 digits and a digit or X), its birth date (a day of the calendar), its
// check character (a digit typed wrong, or two swapped).
enum class IdProblem { None, Form, BirthDate, CheckCharacter };
IdProblem idProblem(QStringView id);

}  // namespace generation
