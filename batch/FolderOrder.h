#pragma once

#include <QString>

namespace batch {

// Whether folder a comes before b as people read them: the numbers in a name, written
// in digits (full-width ones too) or in Chinese numerals, by their value, the rest as
// text: 高三2班 before 高三10班, 二班 before 三班, 高三(1)班 before 高三(2)班.
bool readsBefore(const QString& a, const QString& b);

}  // namespace batch
