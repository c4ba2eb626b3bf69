#pragma once

#include <QByteArray>
#include <pugixml.hpp>

namespace office {

// A document or element as the bytes of its XML, written as it stands: no indentation
// is added, since white space in ODF text is text.
inline QByteArray xmlBytes(const pugi::xml_node& node) {
  struct ByteWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* data, size_t size) override {
      bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
  } writer;
  node.print(writer, "", pugi::format_raw);
  return writer.bytes;
}

}  // namespace office
