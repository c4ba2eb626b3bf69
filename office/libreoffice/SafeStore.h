#pragma once

#include <QString>
#include <com/sun/star/lang/XComponent.hpp>

#include "office/libreoffice/Uno.h"

namespace office::lo {

// Stores a document under a path with one of the engine's filters. It is written
// beside the path under a hidden name and then renamed over it, so that the path holds
// either what it held before or the whole new document, never part of one. A file
// that was there keeps its permissions.
void storeReplacing(const Reference<css::lang::XComponent>& document, const QString& path, const QString& filterName);

// The filter the document was loaded with ("MS Excel 97").
QString loadFilterOf(const Reference<css::lang::XComponent>& document);

}  // namespace office::lo
