#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace office::fonts {

// The Chinese faces certificate templates are set in on Windows (by their Chinese and
// their English names) and the free faces of the same style and nearest metrics that
// print them here, in order of preference: the first installed one prints.
struct Replacement {
  QStringList names;
  QStringList faces;
};
const std::vector<Replacement>& replacementTable();

// The faces the table gives a font name, or none when the table does not name it.
QStringList replacementsFor(const QString& fontName);

// The table as a fontconfig configuration that reads the system's first, then the
// table's aliases: what the office is given to find its faces with.
QByteArray fontconfigConfiguration(const QString& systemConfiguration);

// Whether this machine has a face of this family.
bool isInstalled(const QString& family);

// The family that prints a font name: the name itself when installed, else the table's
// first installed face, else the face fontconfig falls back to.
QString printingFace(const QString& fontName);

}  // namespace office::fonts
