#include "office/odf/OdfPackage.h"

#include <zlib.h>

#include <QtEndian>
#include <algorithm>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "office/odf/XmlBytes.h"

namespace office {

namespace {

const char kMimeType[] = "application/vnd.oasis.opendocument.text";

// The parts of a package: the root element each has, and the flat text's children it
// takes, in order. Automatic styles go into both: each part sees only its own.
struct Part {
  const char* name;
  const char* root;
  std::vector<const char*> children;
};

const Part kParts[] = {
    {"content.xml",
     "office:document-content",
     {"office:scripts", "office:font-face-decls", "office:automatic-styles", "office:body"}},
    {"styles.xml",
     "office:document-styles",
     {"office:font-face-decls", "office:styles", "office:automatic-styles", "office:master-styles"}},
    {"meta.xml", "office:document-meta", {"office:meta"}},
    {"settings.xml", "office:document-settings", {"office:settings"}},
};

QByteArray partOf(const pugi::xml_node flatRoot, const Part& part) {
  pugi::xml_document document;
  auto declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  auto root = document.append_child(part.root);
  for (auto attribute : flatRoot.attributes()) {
    if (std::string_view(attribute.name()) != "office:mimetype") root.append_copy(attribute);
  }
  for (const char* child : part.children) {
    if (auto node = flatRoot.child(child)) root.append_copy(node);
  }
  return xmlBytes(document);
}

// A file of the package, or a folder holding an embedded object's parts.
struct Entry {
  std::string path;
  std::string mediaType;
};

QByteArray manifest(const std::vector<Entry>& entries) {
  QByteArray xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
      "manifest:version=\"1.2\">"
      "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"";
  xml += kMimeType;
  xml += "\"/>";
  for (const Entry& entry : entries) {
    xml += "<manifest:file-entry manifest:full-path=\"";
    xml += entry.path.c_str();
    xml += "\" manifest:media-type=\"";
    xml += QByteArray(entry.mediaType.c_str()).replace("\"", "&quot;");
    xml += "\"/>";
  }
  return xml + "</manifest:manifest>";
}

void putLittleEndian16(QByteArray& out, quint16 value) {
  char bytes[2];
  qToLittleEndian(value, bytes);
  out.append(bytes, 2);
}

void putLittleEndian32(QByteArray& out, quint32 value) {
  char bytes[4];
  qToLittleEndian(value, bytes);
  out.append(bytes, 4);
}

// A zip archive of stored (uncompressed) entries, as ODF allows, mimetype first.
class StoredZip {
 public:
  void add(const char* name, const QByteArray& data) {
    const quint32 crc =
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size()));
    const auto nameLength = static_cast<quint16>(qstrlen(name));
    const auto offset = static_cast<quint32>(archive_.size());
    // Local header, then the data.
    putLittleEndian32(archive_, 0x04034b50);
    header(archive_, crc, static_cast<quint32>(data.size()), nameLength);
    putLittleEndian16(archive_, 0);  // extra field length
    archive_.append(name, nameLength);
    archive_.append(data);
    // Its entry in the central directory.
    putLittleEndian32(directory_, 0x02014b50);
    putLittleEndian16(directory_, 20);  // made by
    header(directory_, crc, static_cast<quint32>(data.size()), nameLength);
    for (quint16 zero : {0, 0, 0, 0}) putLittleEndian16(directory_, zero);  // extra, comment, disk, internal
    putLittleEndian32(directory_, 0);                                       // external attributes
    putLittleEndian32(directory_, offset);
    directory_.append(name, nameLength);
    ++entries_;
  }

  QByteArray finish() {
    QByteArray out = archive_ + directory_;
    putLittleEndian32(out, 0x06054b50);
    putLittleEndian16(out, 0);  // this disk
    putLittleEndian16(out, 0);  // the directory's disk
    putLittleEndian16(out, entries_);
    putLittleEndian16(out, entries_);
    putLittleEndian32(out, static_cast<quint32>(directory_.size()));
    putLittleEndian32(out, static_cast<quint32>(archive_.size()));
    putLittleEndian16(out, 0);  // comment length
    return out;
  }

 private:
  // What the local header and the directory entry share: version needed, flags,
  // method (stored), time and date (1 January 1980), CRC, sizes, name length.
  static void header(QByteArray& out, quint32 crc, quint32 size, quint16 nameLength) {
    putLittleEndian16(out, 20);
    putLittleEndian16(out, 0);
    putLittleEndian16(out, 0);
    putLittleEndian16(out, 0);
    putLittleEndian16(out, (1 << 5) | 1);
    putLittleEndian32(out, crc);
    putLittleEndian32(out, size);
    putLittleEndian32(out, size);
    putLittleEndian16(out, nameLength);
  }

  QByteArray archive_;
  QByteArray directory_;
  quint16 entries_ = 0;
};

void linkTo(pugi::xml_node element, const std::string& path) {
  element.append_attribute("xlink:href") = path.c_str();
  element.append_attribute("xlink:type") = "simple";
  element.append_attribute("xlink:show") = "embed";
  element.append_attribute("xlink:actuate") = "onLoad";
}

// The media type the engine files an object's replacement picture under: its own
// metafile's, or none, as it does for the pictures a Word document came with.
const char* replacementType(const QByteArray& picture) {
  return picture.startsWith("VCLMTF") ? "application/x-openoffice-gdimetafile;windows_formatname=\"GDIMetaFile\"" : "";
}

// The picture that stands for an object where it is not drawn afresh (the one Word
// made of a spreadsheet it embeds) goes beside it, where the engine looks for it.
void moveReplacement(pugi::xml_node frame, const std::string& folder, StoredZip& zip, std::vector<Entry>& entries) {
  auto image = frame.child("draw:image");
  const auto data = image.child("office:binary-data");
  if (!data) return;
  const QByteArray picture = QByteArray::fromBase64(QByteArray(data.text().get()));
  const std::string path = "ObjectReplacements/" + folder;
  zip.add(path.c_str(), picture);
  entries.push_back({path, replacementType(picture)});
  image.remove_child(data);
  linkTo(image, "./" + path);
}

// Each object the text holds inline (a chart is a document of its own inside its
// frame) goes into a folder of the package, as the engine stores it: loaded from the
// text inline, a chart is kept but not drawn, and a PDF exported from that load lacks
// it. The frame refers to the folder instead.
void moveEmbeddedObjects(pugi::xml_node root, StoredZip& zip, std::vector<Entry>& entries) {
  std::vector<pugi::xml_node> objects;
  for (const auto& found : root.select_nodes("office:body//draw:object[office:document]")) {
    objects.push_back(found.node());
  }
  int serial = 0;
  for (auto object : objects) {
    const std::string folder = "Object " + std::to_string(++serial);
    const auto document = object.child("office:document");
    entries.push_back({folder + "/", document.attribute("office:mimetype").value()});
    for (const Part& part : kParts) {
      const bool holdsAny = std::any_of(part.children.begin(), part.children.end(),
                                        [&](const char* child) { return document.child(child); });
      if (!holdsAny) continue;
      const std::string path = folder + "/" + part.name;
      zip.add(path.c_str(), partOf(document, part));
      entries.push_back({path, "text/xml"});
    }
    object.remove_child(document);
    linkTo(object, "./" + folder);
    moveReplacement(object.parent(), folder, zip, entries);
  }
}

}  // namespace

QByteArray odtPackage(pugi::xml_document& flatText) {
  const auto root = flatText.child("office:document");
  StoredZip zip;
  zip.add("mimetype", kMimeType);
  std::vector<Entry> entries;
  moveEmbeddedObjects(root, zip, entries);
  for (const Part& part : kParts) {
    zip.add(part.name, partOf(root, part));
    entries.push_back({part.name, "text/xml"});
  }
  zip.add("META-INF/manifest.xml", manifest(entries));
  return zip.finish();
}

}  // namespace office
