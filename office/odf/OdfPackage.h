#pragma once

#include <QByteArray>

namespace pugi {
class xml_document;
}

namespace office {

// A flat ODF text as the zipped package the same document is stored as (.odt): its
// content, styles, meta data and settings, each in its part. The engine reads a
// package as it reads a document it stored itself; a flat text it reads into a new
// document, with a new document's defaults and a name made up for every frame it
// meets, each by a look at all the frames before it. The objects the text holds inline
// are moved into parts of their own.
QByteArray odtPackage(pugi::xml_document& flatText);

}  // namespace office
