#pragma once

#include <QString>
#include <optional>

namespace text {

// A name of one or two characters widened to three with an ideographic space between
// its first and last character (张三 -> 张　三, 李 -> 李　李); nothing for any other.
std::optional<QString> spacedName(const QString& name);

}  // namespace text
