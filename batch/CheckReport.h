#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <vector>

#include "generation/RunCheck.h"
#include "generation/RunInputs.h"

namespace batch {

// A check told to people: the classes, what would be written, the placeholders that
// match nothing, and every refusal a run would give, in the program's Chinese.
QString checkText(const generation::RunInputs& inputs, const generation::RunCheck& check);

// The same for scripts, one JSON object.
// Rows as a JSON array of numbers.
QJsonArray rowsJson(const std::vector<int>& rows);

QJsonObject checkJson(const generation::RunInputs& inputs, const generation::RunCheck& check);

}  // namespace batch
