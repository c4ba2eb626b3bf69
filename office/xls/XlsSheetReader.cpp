/*
 * Reads one sheet's cells straight from the bytes of an Excel 97 workbook, and tells workbook
 * formats apart. CompoundFile unpacks the container and yields the Workbook stream, which Records
 * cuts into records. readGlobals must come first, as it finds the sheet's offset and the shared
 * strings that readCells needs. SheetOutline then compares the records met with what the sheet
 * says of itself. Faults travel as exceptions, Broken for damage and OtherFormat for what this
 * reader does not read, and the two public functions turn them into results.
 */
#include "office/xls/XlsSheetReader.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace office::xls {

namespace {

// A structural fault of the file; its text says where, for the log.
struct Broken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown where the file may be whole but is not for this reader: no compound signature, a first
// record that is not BIFF8's, or encryption. It carries no text, as there is no damage to report.
struct OtherFormat {};

// The readers from here to f64 check their range, so a damaged offset or a short record ends in
// Broken and not in a read outside the buffer.
uint8_t u8(const QByteArray& bytes, qsizetype at) {
  if (at < 0 || at >= bytes.size()) throw Broken("a field runs past its record");
  return static_cast<uint8_t>(bytes[at]);
}

// Low byte first: 34 12 reads as 0x1234. The casts to uint8_t matter where char is signed, as 0xFF
// would otherwise widen to -1 and set the upper bits.
uint16_t u16(const QByteArray& bytes, qsizetype at) {
  if (at < 0 || at + 2 > bytes.size()) throw Broken("a field runs past its record");
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

uint32_t u32(const QByteArray& bytes, qsizetype at) {
  return u16(bytes, at) | static_cast<uint32_t>(u16(bytes, at + 2)) << 16;
}

// The bits are copied with memcpy, since reading them through a double pointer would break the
// aliasing rules.
double f64(const QByteArray& bytes, qsizetype at) {
  const uint64_t bits = u32(bytes, at) | static_cast<uint64_t>(u32(bytes, at + 4)) << 32;
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The compound file's streams: sectors chained through the allocation table, small
// streams in the mini stream (MS-CFB).
class CompoundFile {
 public:
  // The order of the steps is fixed: the allocation table must be there before a chain can be
  // followed, the directory before its entry 0, and that root entry before the mini stream, whose
  // start and size it holds.
  explicit CompoundFile(QByteArray bytes) : bytes_(std::move(bytes)) {
    static const QByteArray signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (!bytes_.startsWith(signature)) throw OtherFormat{};
    // The header stores the size as a power of two: 9 gives sectors of 512 bytes, 12 of 4096.
    const int shift = u16(bytes_, 0x1E);
    if (shift != 9 && shift != 12) throw Broken("the compound file's sector size is invalid");
    sectorSize_ = 1 << shift;
    if (u16(bytes_, 0x20) != 6) throw Broken("the compound file's mini sector size is invalid");
    miniCutoff_ = u32(bytes_, 0x38);
    readAllocationTable();
    directory_ = chain(u32(bytes_, 0x30), fat_, [&](uint32_t s) { return sector(s); });
    const auto root = entry(0);
    miniStream_ = chain(root.start, fat_, [&](uint32_t s) { return sector(s); }).left(root.size);
    const QByteArray miniFat = chain(u32(bytes_, 0x3C), fat_, [&](uint32_t s) { return sector(s); });
    for (qsizetype at = 0; at + 4 <= miniFat.size(); at += 4) miniFat_.push_back(u32(miniFat, at));
  }

  // The stream of that name, or nothing.
  std::optional<QByteArray> stream(const QString& name) const {
    // Directory entries take 128 bytes each and are walked one after the other; type 2 is a
    // stream, so a storage of the same name is passed over.
    for (qsizetype i = 0; (i + 1) * 128 <= directory_.size(); ++i) {
      const auto found = entry(i);
      if (found.type != 2 || found.name.compare(name, Qt::CaseInsensitive) != 0) continue;
      // Streams below the cutoff live in the mini stream and are chained through the mini table.
      // With a cutoff of 4096, a stream of 4095 bytes is read in mini sectors and one of 4096 in
      // full sectors.
      if (found.size < miniCutoff_) {
        return chain(found.start, miniFat_, [&](uint32_t s) { return miniSector(s); }).left(found.size);
      }
      const QByteArray data = chain(found.start, fat_, [&](uint32_t s) { return sector(s); });
      if (data.size() < found.size) throw Broken("a stream is shorter than its directory entry says");
      return data.left(found.size);
    }
    return std::nullopt;
  }

 private:
  struct Entry {
    QString name;
    int type = 0;
    uint32_t start = 0;
    qsizetype size = 0;
  };

  // Marks the last sector of a chain; as a chain's first sector it means an empty stream, for
  // which chain returns no bytes.
  static constexpr uint32_t kEndOfChain = 0xFFFFFFFE;

  // The stored name length is in bytes and counts the closing zero: Workbook has 18, and 18 / 2 -
  // 1 gives its 8 characters. The cap of 64 is the width of the name field, and the max keeps an
  // unused entry's length of 0 from going negative.
  Entry entry(qsizetype i) const {
    const qsizetype at = i * 128;
    const int nameBytes = std::min<int>(u16(directory_, at + 64), 64);
    Entry found;
    found.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(directory_.constData() + at),
                                    std::max(0, nameBytes / 2 - 1));
    found.type = u8(directory_, at + 66);
    found.start = u32(directory_, at + 116);
    found.size = u32(directory_, at + 120);
    return found;
  }

  // The header fills the place of one sector, hence the + 1: with 512-byte sectors, sector 3
  // begins at byte 2048.
  QByteArray sector(uint32_t number) const {
    const qsizetype at = (static_cast<qsizetype>(number) + 1) * sectorSize_;
    if (at + sectorSize_ > bytes_.size()) throw Broken("a sector lies past the end of the file");
    return bytes_.mid(at, sectorSize_);
  }

  // The mini stream has no header before it, so mini sector 3 begins at byte 192.
  QByteArray miniSector(uint32_t number) const {
    const qsizetype at = static_cast<qsizetype>(number) * miniSectorSize_;
    if (at + miniSectorSize_ > miniStream_.size()) throw Broken("a mini sector lies past the mini stream");
    return miniStream_.mid(at, miniSectorSize_);
  }

  // table[s] names the sector after s: with a table of 1, 2, kEndOfChain and first 0, sectors 0, 1
  // and 2 are joined. A sound chain visits no entry twice, so more steps than entries means a
  // loop. The result is whole sectors, which callers cut to the stream's true size.
  template <typename Read>
  static QByteArray chain(uint32_t first, const std::vector<uint32_t>& table, Read&& read) {
    QByteArray data;
    size_t steps = 0;
    for (uint32_t s = first; s != kEndOfChain; s = table[s]) {
      if (s >= table.size() || ++steps > table.size()) throw Broken("a sector chain is broken or loops");
      data += read(s);
    }
    return data;
  }

  // The allocation table's sectors: the first 109 named in the header, the rest in the
  // chain of DIFAT sectors.
  void readAllocationTable() {
    // The table's own sectors are listed here and not through chain(), which needs the finished
    // table.
    std::vector<uint32_t> fatSectors;
    const uint32_t count = u32(bytes_, 0x2C);
    for (int i = 0; i < 109 && fatSectors.size() < count; ++i) fatSectors.push_back(u32(bytes_, 0x4C + 4 * i));
    uint32_t difat = u32(bytes_, 0x44);
    for (uint32_t guard = 0; fatSectors.size() < count && difat != kEndOfChain; ++guard) {
      if (guard > count) throw Broken("the DIFAT chain loops");
      const QByteArray block = sector(difat);
      // The last four bytes of a DIFAT sector name the next one, so a 512-byte sector lists 127
      // table sectors and not 128.
      for (int i = 0; i + 1 < sectorSize_ / 4 && fatSectors.size() < count; ++i)
        fatSectors.push_back(u32(block, 4 * i));
      difat = u32(block, sectorSize_ - 4);
    }
    if (fatSectors.size() < count) throw Broken("the allocation table is incomplete");
    // The order of the list must be kept, as an entry's place in fat_ is its sector number: with
    // 128 entries to a block, sector 300 is entry 44 of the third block.
    for (uint32_t s : fatSectors) {
      const QByteArray block = sector(s);
      for (int i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(u32(block, 4 * i));
    }
  }

  QByteArray bytes_;
  int sectorSize_ = 512;
  int miniSectorSize_ = 64;
  uint32_t miniCutoff_ = 4096;
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> miniFat_;
  QByteArray directory_;
  QByteArray miniStream_;
};

// A record's type and its body, without the four header bytes.
struct Record {
  uint16_t type = 0;
  QByteArray data;
};

// The records of a BIFF stream from an offset: a type and a length each, the last an
// EOF. A length that runs past the stream is a break.
class Records {
 public:
  // The stream is held by reference and must outlive the reader.
  Records(const QByteArray& stream, qsizetype from) : stream_(stream), at_(from) {}

  // Steps over the header and the body: 0A 00 00 00 is type 0x000A with no data and moves on by
  // four bytes. Callers stop at the EOF record themselves.
  Record next() {
    if (at_ + 4 > stream_.size()) throw Broken("the records end before their EOF");
    Record record{u16(stream_, at_), {}};
    const uint16_t length = u16(stream_, at_ + 2);
    if (at_ + 4 + length > stream_.size()) throw Broken("a record runs past the stream's end");
    record.data = stream_.mid(at_ + 4, length);
    at_ += 4 + length;
    return record;
  }

  // The CONTINUE records that follow, if any.
  std::vector<QByteArray> continuations() {
    // The type is looked at before the record is taken, so the first record of another type is
    // left for next().
    std::vector<QByteArray> parts;
    while (at_ + 4 <= stream_.size() && u16(stream_, at_) == kContinue) parts.push_back(next().data);
    return parts;
  }

  // Where the next record's header begins; taken before next(), it is that record's own offset in
  // the stream.
  qsizetype position() const { return at_; }

  static constexpr uint16_t kContinue = 0x003C;

 private:
  const QByteArray& stream_;
  qsizetype at_;
};

// Reads across a record and its CONTINUE records, where a string's characters that
// cross a boundary start again with a byte of flags.
class SplitReader {
 public:
  // Needs at least one part, the record itself, with its CONTINUE records after it in their order.
  explicit SplitReader(std::vector<QByteArray> parts) : parts_(std::move(parts)) {}

  uint8_t byte() {
    advanceIfAtEnd();
    return static_cast<uint8_t>(parts_[part_][at_++]);
  }
  uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
  uint32_t dword() { return word() | static_cast<uint32_t>(word()) << 16; }
  // Goes byte by byte so that it can cross into the next part. Unlike characters(), it expects no
  // byte of flags there.
  void skip(qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) byte();
  }

  // count is in characters, not bytes. A string may change its width at a boundary: of five
  // characters, three may stand as single bytes at a part's end and two as 16-bit units after the
  // next part's flags. A string that ends exactly at the boundary reads no flags, since the loop
  // is already done.
  QString characters(int count, bool highBytes) {
    QString text;
    text.reserve(count);
    while (text.size() < count) {
      if (at_ >= parts_[part_].size()) {
        advanceIfAtEnd();
        highBytes = (byte() & 0x01) != 0;
      }
      text += highBytes ? QChar(word()) : QChar(byte());
    }
    return text;
  }

 private:
  void advanceIfAtEnd() {
    // A loop, as a part may be empty and is then passed over.
    while (at_ >= parts_[part_].size()) {
      if (part_ + 1 >= parts_.size()) throw Broken("the string table ends before its last string");
      ++part_;
      at_ = 0;
    }
  }

  std::vector<QByteArray> parts_;
  size_t part_ = 0;
  qsizetype at_ = 0;
};

// XLUnicodeRichExtendedString: the text, its runs and its phonetic part skipped.
QString richString(SplitReader& reader) {
  // The run count and the phonetic size stand before the characters, the data they measure after
  // them. That data must be skipped to the byte, because the next string follows at once: two runs
  // and no phonetic part are 8 bytes.
  const uint16_t count = reader.word();
  const uint8_t flags = reader.byte();
  const uint16_t runs = (flags & 0x08) ? reader.word() : 0;
  const uint32_t extra = (flags & 0x04) ? reader.dword() : 0;
  QString text = reader.characters(count, (flags & 0x01) != 0);
  reader.skip(4 * static_cast<qsizetype>(runs) + extra);
  return text;
}

// A string of a record's own (LABEL, BOUNDSHEET): its length of 8 or 16 bits, a byte
// of flags, the characters.
QString recordString(const QByteArray& data, qsizetype at, bool shortLength) {
  const int count = shortLength ? u8(data, at) : u16(data, at);
  at += shortLength ? 1 : 2;
  const bool highBytes = (u8(data, at++) & 0x01) != 0;
  // Checked ahead of the loop, which takes 8-bit characters from data directly. With a short
  // length, 03 00 41 42 43 reads as ABC.
  if (at + count * (highBytes ? 2 : 1) > data.size()) throw Broken("a string runs past its record");
  QString text;
  for (int i = 0; i < count; ++i) {
    text += highBytes ? QChar(u16(data, at + 2 * i)) : QChar(static_cast<uint8_t>(data[at + i]));
  }
  return text;
}

// An RK number: a 30-bit integer or the top of a double, perhaps divided by 100.
double rkValue(uint32_t rk) {
  // Bit 1 chooses the integer form, bit 0 the division: 0x134B has both set, and 0x134B >> 2 is
  // 1234, so the value is 12.34. The shift is made on a signed number to keep negatives:
  // 0xFFFFFFFE gives -1. Without bit 1 the rest is the upper half of a double: 0x3FF00000 gives
  // 1.0.
  double value = 0;
  if (rk & 0x02) {
    value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
  } else {
    const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFC) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 0x01) ? value / 100 : value;
}

// What the sheet's records need from the workbook: the strings, which cells name by index, and
// where the sheet begins. sheetOffset stays unset if no sheet has the wanted name.
struct Globals {
  std::vector<QString> strings;
  std::optional<uint32_t> sheetOffset;
  bool worksheet = true;
};

constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;

Globals readGlobals(const QByteArray& stream, const QString& sheetName) {
  Records records(stream, 0);
  const Record bof = records.next();
  if (bof.type != kBof || u16(bof.data, 0) != 0x0600) throw OtherFormat{};
  Globals globals;
  for (Record record = records.next(); record.type != kEof; record = records.next()) {
    if (record.type == 0x002F) throw OtherFormat{};  // FILEPASS: encrypted
    // The sheet's offset comes first in this record, its kind at byte 5 (0 for a worksheet) and
    // its name from byte 6. The name must match exactly, case included.
    if (record.type == 0x0085 && recordString(record.data, 6, true) == sheetName) {
      globals.sheetOffset = u32(record.data, 0);
      globals.worksheet = u8(record.data, 5) == 0;
    }
    if (record.type == 0x00FC) {
      std::vector<QByteArray> parts{record.data};
      qsizetype bytes = record.data.size();
      // A table too long for one record goes on in CONTINUE records. They are gathered before any
      // string is read, since a string may straddle two of them.
      for (QByteArray& part : records.continuations()) {
        bytes += part.size();
        parts.push_back(std::move(part));
      }
      SplitReader reader(std::move(parts));
      // The first count says how often cells use the strings and is read past; the second is the
      // number of strings stored.
      reader.dword();
      const uint32_t unique = reader.dword();
      // Each string takes three bytes at least: a damaged count reserves no more.
      globals.strings.reserve(std::min<qsizetype>(unique, bytes / 3));
      for (uint32_t i = 0; i < unique; ++i) globals.strings.push_back(richString(reader));
    }
  }
  return globals;
}

// Columns count from 0, so columns = 5 keeps 0 to 4 and drops the rest. A later record for the
// same cell replaces the earlier one.
void keep(SheetRead& read, int columns, int row, int column, CellValue value, bool formula = false) {
  if (column < columns) read.cells[{row, column}] = {std::move(value), formula};
}

// What the sheet says of itself beside its cells: how far its DIMENSIONS record says
// the cells reach, and where its INDEX record says each block's DBCELL stands. A record
// the engine and this reader both step over (its length damaged) takes cells with it,
// and these still tell.
class SheetOutline {
 public:
  // position is the offset of the record's header in the whole stream, the same measure the INDEX
  // record uses, so that check() can look its entries up.
  void noteRecord(const Record& record, qsizetype position) {
    const QByteArray& d = record.data;
    starts_.insert({position, record.type});
    if (record.type == 0x0200) rowEnd_ = u32(d, 4);
    if (record.type == 0x020B) {
      for (qsizetype at = 16; at + 4 <= d.size(); at += 4) blocks_.push_back(u32(d, at));
    }
    // Cell records begin with their row. Blank cells count here too, though readCells keeps
    // nothing for them, since the dimensions may reach as far as a blank cell.
    if (isCell(record.type)) lastCellRow_ = std::max<int>(lastCellRow_, u16(d, 0));
  }

  void check() const {
    // rowEnd_ is one past the last row: 10 agrees with a last cell in row 9 and fails with row 8.
    // A sheet without cells passes with 0, as lastCellRow_ starts at -1.
    if (rowEnd_ > static_cast<uint32_t>(lastCellRow_ + 1)) throw Broken("the sheet's dimensions reach past its cells");
    for (uint32_t block : blocks_) {
      const auto found = starts_.find(block);
      if (found == starts_.end() || found->second != kDbCell) throw Broken("a row block is not where the index says");
    }
  }

 private:
  static constexpr uint16_t kDbCell = 0x00D7;

  static bool isCell(uint16_t type) {
    for (uint16_t cell : {0x0006, 0x00BD, 0x00BE, 0x00D6, 0x00FD, 0x0201, 0x0203, 0x0204, 0x0205, 0x027E}) {
      if (type == cell) return true;
    }
    return false;
  }

  uint32_t rowEnd_ = 0;
  int lastCellRow_ = -1;
  std::vector<uint32_t> blocks_;
  std::map<qsizetype, uint16_t> starts_;
};

// Needs globals.sheetOffset to be set, which readSheet makes sure of. Records are noted in the
// outline whether or not their cells are kept.
void readCells(const QByteArray& stream, const Globals& globals, int columns, SheetRead& read) {
  Records records(stream, *globals.sheetOffset);
  if (records.next().type != kBof) throw Broken("the sheet does not start where the workbook says");
  SheetOutline outline;
  for (qsizetype at = records.position();;) {
    const Record record = records.next();
    if (record.type == kEof) break;
    outline.noteRecord(record, at);
    at = records.position();
    const QByteArray& d = record.data;
    switch (record.type) {
      case 0x00FD: {  // LABELSST
        // Bytes 0 to 5 hold the row, the column and the cell's format, two bytes each; the value
        // follows at 6 here and in the other single-cell records.
        const uint32_t index = u32(d, 6);
        if (index >= globals.strings.size()) throw Broken("a cell names a string the table lacks");
        keep(read, columns, u16(d, 0), u16(d, 2), CellValue::ofText(globals.strings[index]));
        break;
      }
      case 0x0204:  // LABEL
      case 0x00D6:  // RSTRING
        keep(read, columns, u16(d, 0), u16(d, 2), CellValue::ofText(recordString(d, 6, false)));
        break;
      case 0x0203:  // NUMBER
        keep(read, columns, u16(d, 0), u16(d, 2), CellValue::ofNumber(f64(d, 6)));
        break;
      case 0x027E:  // RK
        keep(read, columns, u16(d, 0), u16(d, 2), CellValue::ofNumber(rkValue(u32(d, 6))));
        break;
      case 0x00BD: {  // MULRK
        const int row = u16(d, 0);
        const int first = u16(d, 2);
        // Groups of six bytes, a format and an RK number, stand between the first column and the
        // last column's two bytes. With 18 bytes of data the groups begin at 4 and 10, which makes
        // two cells.
        for (qsizetype at = 4, column = first; at + 6 <= d.size() - 2; at += 6, ++column) {
          keep(read, columns, row, static_cast<int>(column), CellValue::ofNumber(rkValue(u32(d, at + 2))));
        }
        break;
      }
      // Results of formulas, truth values and errors are not read: the cell is kept as empty but
      // flagged, so a caller can tell it from a cell that has no record.
      case 0x0006:  // FORMULA
      case 0x0205:  // BOOLERR
        keep(read, columns, u16(d, 0), u16(d, 2), CellValue::empty(), true);
        break;
      default:
        break;
    }
  }
  // Only now are all records noted; checked earlier, a block further on would seem to be missing.
  outline.check();
}

}  // namespace

SheetRead readSheet(const QString& path, const QString& sheetName, int columns) {
  SheetRead read;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    read.status = SheetRead::Status::Damaged;
    read.damage = file.errorString();
    return read;
  }
  try {
    const CompoundFile compound(file.readAll());
    const auto stream = compound.stream(QStringLiteral("Workbook"));
    if (!stream) return read;  // "Book" is Excel 95's: another format
    const Globals globals = readGlobals(*stream, sheetName);
    if (!globals.sheetOffset) {
      read.status = SheetRead::Status::NoSuchSheet;
      return read;
    }
    if (!globals.worksheet) return read;  // a chart's sheet: its records are the chart's
    readCells(*stream, globals, columns, read);
    // Set only once readCells has returned, so a sheet that broke off halfway is not reported as
    // read.
    read.status = SheetRead::Status::Read;
  } catch (const OtherFormat&) {
    read.status = SheetRead::Status::Unchecked;
  } catch (const Broken& broken) {
    read.status = SheetRead::Status::Damaged;
    read.damage = QString::fromUtf8(broken.what());
    // Cells gathered before the fault are dropped, so that a damaged sheet hands out no partial
    // content.
    read.cells.clear();
  }
  return read;
}

WorkbookFormat workbookFormatOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return WorkbookFormat::Other;
  const QByteArray bytes = file.readAll();
  static const QByteArray compoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  if (!bytes.startsWith(compoundSignature)) {
    const QByteArray head = bytes.left(4096);
    // Leading white space is trimmed, but a UTF-8 byte order mark is not white space and needs the
    // second test.
    const bool xml = head.trimmed().startsWith("<?xml") || head.startsWith("\xEF\xBB\xBF<?xml");
    return xml && head.contains("urn:schemas-microsoft-com:office:spreadsheet") ? WorkbookFormat::SpreadsheetXml
                                                                                : WorkbookFormat::Other;
  }
  try {
    const CompoundFile compound(bytes);
    // An encrypted workbook of the newer, zipped kind is wrapped in a compound file with a stream
    // of this name, so the signature alone does not mean Excel 97.
    if (compound.stream(QStringLiteral("EncryptedPackage"))) return WorkbookFormat::Encrypted;
    const auto stream = compound.stream(QStringLiteral("Workbook"));
    if (!stream) return compound.stream(QStringLiteral("Book")) ? WorkbookFormat::Excel95 : WorkbookFormat::Other;
    Records records(*stream, 0);
    const Record bof = records.next();
    if (bof.type != kBof || u16(bof.data, 0) != 0x0600) return WorkbookFormat::Excel95;
    for (Record record = records.next(); record.type != kEof; record = records.next()) {
      if (record.type == 0x002F) return WorkbookFormat::Encrypted;  // FILEPASS
      if (record.type == 0x0085) break;                             // the sheets begin: no password came
    }
  } catch (const OtherFormat&) {
    return WorkbookFormat::Other;
  } catch (const Broken&) {
  }
  // Reached by a workbook without a password and also after Broken: a damaged compound file still
  // counts as Excel 97, and readSheet is where the damage gets its text.
  return WorkbookFormat::Excel97;
}

}  // namespace office::xls
