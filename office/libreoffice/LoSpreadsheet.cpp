#include "office/libreoffice/LoSpreadsheet.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/i18n/ParseResult.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XUniqueCellFormatRangesSupplier.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/TableSortField.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/util/XSortable.hpp>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "office/libreoffice/DocumentLock.h"
#include "office/libreoffice/SafeStore.h"

namespace office::lo {

namespace {

constexpr sal_Int32 kContentFlags = css::sheet::CellFlags::VALUE | css::sheet::CellFlags::DATETIME |
                                    css::sheet::CellFlags::STRING | css::sheet::CellFlags::FORMULA;

template <typename Operation>
auto calc(const Instance& instance, const QString& what, Operation&& operation) {
  return instance.call(OfficeError::SpreadsheetFailed, what, bounds::kShortOperation,
                       std::forward<Operation>(operation));
}

// 0 -> "A", 25 -> "Z", 26 -> "AA".
QString columnName(int index) {
  QString name;
  for (++index; index > 0; index = (index - 1) / 26) name.prepend(QChar('A' + (index - 1) % 26));
  return name;
}

CellValue fromAny(const Any& any) {
  double number = 0;
  OUString text;
  if (any >>= number) return CellValue::ofNumber(number);
  if (any >>= text) return CellValue::ofText(fromUno(text));
  return CellValue::empty();
}

Any toAny(const CellValue& value) {
  switch (value.kind) {
    case CellValue::Kind::Number:
      return Any(value.number);
    case CellValue::Kind::Text:
      return Any(toUno(value.text));
    case CellValue::Kind::Empty:
      break;
  }
  return Any(OUString());
}

class LoWorksheet : public Worksheet {
 public:
  // file: the workbook's file name, which failures name with the sheet.
  LoWorksheet(const Instance& instance, Reference<css::sheet::XSpreadsheet> sheet, QString name, QString file)
      : instance_(instance), sheet_(std::move(sheet)), name_(std::move(name)), file_(std::move(file)) {}

  int rowCount() const override {
    return calc(instance_, what("行数"), [&] {
      Reference<css::table::XColumnRowRange> rows(sheet_, UNO_QUERY_THROW);
      return static_cast<int>(rows->getRows()->getCount());
    });
  }

  int lastFilledRow(int column) const override {
    return calc(instance_, what("最后一行"), [&] {
      auto range = sheet_->getCellRangeByPosition(column - 1, 0, column - 1, rowCount() - 1);
      Reference<css::sheet::XCellRangesQuery> query(range, UNO_QUERY_THROW);
      int last = 1;
      for (const auto& address : query->queryContentCells(kContentFlags)->getRangeAddresses()) {
        last = std::max(last, static_cast<int>(address.EndRow) + 1);
      }
      return last;
    });
  }

  CellBlock values(const QString& address) const override {
    return calc(instance_, what(address), [&] {
      auto range = sheet_->getCellRangeByName(toUno(address));
      Reference<css::sheet::XCellRangeData> data(range, UNO_QUERY_THROW);
      CellBlock block;
      for (const auto& row : data->getDataArray()) {
        CellRow& cells = block.emplace_back();
        cells.reserve(row.getLength());
        for (const auto& any : row) cells.push_back(fromAny(any));
      }
      markEmptyCells(range, block);
      return block;
    });
  }

  void setValues(const QString& address, const CellBlock& values) override {
    calc(instance_, what(address), [&] {
      auto range = sheet_->getCellRangeByName(toUno(address));
      Sequence<Sequence<Any>> rows(static_cast<sal_Int32>(values.size()));
      auto* rowsOut = rows.getArray();
      for (size_t r = 0; r < values.size(); ++r) {
        Sequence<Any> cells(static_cast<sal_Int32>(values[r].size()));
        auto* cellsOut = cells.getArray();
        for (size_t c = 0; c < values[r].size(); ++c) cellsOut[c] = toAny(values[r][c]);
        rowsOut[r] = cells;
      }
      Reference<css::sheet::XCellRangeData>(range, UNO_QUERY_THROW)->setDataArray(rows);
    });
  }

  CellBlock usedArea() const {
    const QString address = calc(instance_, what("使用区域"), [&] {
      Reference<css::sheet::XUsedAreaCursor> cursor(sheet_->createCursor(), UNO_QUERY_THROW);
      cursor->gotoStartOfUsedArea(false);
      cursor->gotoEndOfUsedArea(true);
      const auto area = Reference<css::sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress();
      return QStringLiteral("A1:%1%2").arg(columnName(area.EndColumn)).arg(area.EndRow + 1);
    });
    return values(address);
  }

  void clearContents() override {
    calc(instance_, what("清除内容"),
         [&] { Reference<css::sheet::XSheetOperation>(sheet_, UNO_QUERY_THROW)->clearContents(kContentFlags); });
  }

  void sortRowsByColumn(const QString& address, int keyColumn) override {
    calc(instance_, what(address + QStringLiteral(" 排序")), [&] {
      css::table::TableSortField field;
      field.Field = keyColumn;
      field.IsAscending = true;
      field.IsCaseSensitive = false;
      field.FieldType = css::table::TableSortFieldType_AUTOMATIC;
      field.CollatorLocale = css::lang::Locale(OUString("zh"), OUString("CN"), OUString());
      field.CollatorAlgorithm = OUString("pinyin");
      auto descriptor = properties({
          property("SortFields", Any(Sequence<css::table::TableSortField>(&field, 1))),
          property("ContainsHeader", Any(true)),
          property("IsSortColumns", Any(false)),
          property("IsUserListEnabled", Any(false)),
      });
      Reference<css::util::XSortable>(sheet_->getCellRangeByName(toUno(address)), UNO_QUERY_THROW)->sort(descriptor);
    });
  }

 private:
  QString what(const QString& detail) const { return QStringLiteral("%1 的工作表“%2” %3").arg(file_, name_, detail); }
  QString what(const char* detail) const { return what(QString::fromUtf8(detail)); }

  // The data array gives an empty cell as an empty text; the roster code must tell them
  // apart, since an empty cell also equals the number 0.
  static void markEmptyCells(const Reference<css::table::XCellRange>& range, CellBlock& block) {
    Reference<css::sheet::XCellRangesQuery> query(range, UNO_QUERY_THROW);
    Reference<css::sheet::XCellRangeAddressable> origin(range, UNO_QUERY_THROW);
    const auto top = origin->getRangeAddress();
    for (const auto& empty : query->queryEmptyCells()->getRangeAddresses()) {
      for (sal_Int32 r = empty.StartRow; r <= empty.EndRow; ++r) {
        for (sal_Int32 c = empty.StartColumn; c <= empty.EndColumn; ++c) {
          block[r - top.StartRow][c - top.StartColumn] = CellValue::empty();
        }
      }
    }
  }

  const Instance& instance_;
  Reference<css::sheet::XSpreadsheet> sheet_;
  QString name_;
  QString file_;
};

// The engine reads an Excel cell's one font into its Western font and gives Chinese
// text a default font of its own; saving then writes that default for every cell with
// Chinese text, and the teacher's 宋体 or 黑体 is gone. Giving the Asian font the
// Western one's values before saving writes back the font each cell had.
const std::pair<const char*, const char*> kAsianOf[] = {
    {"CharFontName", "CharFontNameAsian"},       {"CharFontFamily", "CharFontFamilyAsian"},
    {"CharFontCharSet", "CharFontCharSetAsian"}, {"CharFontPitch", "CharFontPitchAsian"},
    {"CharHeight", "CharHeightAsian"},           {"CharWeight", "CharWeightAsian"},
    {"CharPosture", "CharPostureAsian"},
};

Sequence<OUString> namesOf(bool asian) {
  Sequence<OUString> names(static_cast<sal_Int32>(std::size(kAsianOf)));
  for (size_t i = 0; i < std::size(kAsianOf); ++i) {
    names.getArray()[i] = OUString::createFromAscii(asian ? kAsianOf[i].second : kAsianOf[i].first);
  }
  return names;
}

const Sequence<OUString>& asianNames() {
  static const Sequence<OUString> names = namesOf(true);
  return names;
}

// The Western font's values where the Asian font's differ, read in one call.
std::optional<Sequence<Any>> westernWhereAsianDiffers(const Reference<css::beans::XMultiPropertySet>& properties) {
  static const Sequence<OUString> names = [] {
    const Sequence<OUString> western = namesOf(false);
    Sequence<OUString> both(western.getLength() * 2);
    std::copy(western.begin(), western.end(), both.getArray());
    std::copy(asianNames().begin(), asianNames().end(), both.getArray() + western.getLength());
    return both;
  }();
  const auto values = properties->getPropertyValues(names);
  const sal_Int32 count = names.getLength() / 2;
  Sequence<Any> western(values.getConstArray(), count);
  if (western == Sequence<Any>(values.getConstArray() + count, count)) return std::nullopt;
  return western;
}

// Two calls over the bridge at most, whatever the text the object stands for.
void alignAsianFont(const Reference<css::uno::XInterface>& object) {
  Reference<css::beans::XMultiPropertySet> properties(object, UNO_QUERY);
  if (!properties.is()) return;
  if (auto western = westernWhereAsianDiffers(properties)) properties->setPropertyValues(asianNames(), *western);
}

using CellSet = std::set<std::pair<sal_Int32, sal_Int32>>;  // (row, column)

// A range without the given cells, as rectangles: rows without such a cell in bands,
// the rows with one cut around it.
std::vector<css::table::CellRangeAddress> without(const css::table::CellRangeAddress& range, const CellSet& cells) {
  std::set<sal_Int32> rows;
  for (const auto& [row, column] : cells) {
    if (row >= range.StartRow && row <= range.EndRow && column >= range.StartColumn && column <= range.EndColumn) {
      rows.insert(row);
    }
  }
  if (rows.empty()) return {range};
  std::vector<css::table::CellRangeAddress> parts;
  auto band = [&](sal_Int32 top, sal_Int32 bottom, sal_Int32 left, sal_Int32 right) {
    if (top <= bottom && left <= right) parts.push_back({range.Sheet, left, top, right, bottom});
  };
  sal_Int32 top = range.StartRow;
  for (sal_Int32 row : rows) {
    band(top, row - 1, range.StartColumn, range.EndColumn);
    sal_Int32 left = range.StartColumn;
    for (auto cell = cells.lower_bound({row, range.StartColumn});
         cell != cells.end() && cell->first == row && cell->second <= range.EndColumn; ++cell) {
      band(row, row, left, cell->second - 1);
      left = cell->second + 1;
    }
    band(row, row, left, range.EndColumn);
    top = row + 1;
  }
  band(top, range.EndRow, range.StartColumn, range.EndColumn);
  return parts;
}

// Cells whose text mixes formats (a Latin run and a Chinese one).
CellSet mixedFormatCells(const Reference<css::sheet::XSpreadsheet>& sheet) {
  CellSet cells;
  const auto formatted = Reference<css::sheet::XCellRangesQuery>(sheet, UNO_QUERY_THROW)
                             ->queryContentCells(css::sheet::CellFlags::FORMATTED)
                             ->getRangeAddresses();
  for (const auto& range : formatted) {
    for (sal_Int32 row = range.StartRow; row <= range.EndRow; ++row) {
      for (sal_Int32 column = range.StartColumn; column <= range.EndColumn; ++column) cells.insert({row, column});
    }
  }
  return cells;
}

// A font set on a mixed cell would wipe its runs' own, so each run gets its Asian font
// from its Western one.
void keepRunFonts(const Reference<css::table::XCell>& cell) {
  auto paragraphs = Reference<css::container::XEnumerationAccess>(cell, UNO_QUERY_THROW)->createEnumeration();
  while (paragraphs->hasMoreElements()) {
    auto portions =
        Reference<css::container::XEnumerationAccess>(paragraphs->nextElement(), UNO_QUERY_THROW)->createEnumeration();
    while (portions->hasMoreElements())
      alignAsianFont(Reference<css::uno::XInterface>(portions->nextElement(), UNO_QUERY));
  }
}

using Ranges = std::vector<css::table::CellRangeAddress>;

// The part of a range inside any of the others, as rectangles.
Ranges intersected(const css::table::CellRangeAddress& range, const Sequence<css::table::CellRangeAddress>& others) {
  Ranges parts;
  for (const auto& other : others) {
    const css::table::CellRangeAddress part{
        range.Sheet, std::max(range.StartColumn, other.StartColumn), std::max(range.StartRow, other.StartRow),
        std::min(range.EndColumn, other.EndColumn), std::min(range.EndRow, other.EndRow)};
    if (part.StartColumn <= part.EndColumn && part.StartRow <= part.EndRow) parts.push_back(part);
  }
  return parts;
}

// The filled cells of every format whose Asian font differs from its Western one,
// without the mixed cells, gathered by the Western font they are to take. Empty cells
// keep their fonts through a save as they are; changed, they come back in another.
// Two calls over the bridge a format, three where it holds something, whatever its
// cells; the sheet's filled cells are asked for once and met with each format here.
std::vector<std::pair<Sequence<Any>, Ranges>> fontsToAlign(const Reference<css::sheet::XSpreadsheet>& sheet,
                                                           const CellSet& mixed) {
  const auto filled = Reference<css::sheet::XCellRangesQuery>(sheet, UNO_QUERY_THROW)
                          ->queryContentCells(kContentFlags)
                          ->getRangeAddresses();
  std::vector<std::pair<Sequence<Any>, Ranges>> groups;
  if (filled.getLength() == 0) return groups;
  auto formats =
      Reference<css::sheet::XUniqueCellFormatRangesSupplier>(sheet, UNO_QUERY_THROW)->getUniqueCellFormatRanges();
  for (sal_Int32 f = 0; f < formats->getCount(); ++f) {
    Reference<css::sheet::XSheetCellRanges> format(formats->getByIndex(f), UNO_QUERY_THROW);
    Ranges cells;
    for (const auto& range : format->getRangeAddresses()) {
      for (const auto& part : intersected(range, filled)) {
        for (const auto& rest : without(part, mixed)) cells.push_back(rest);
      }
    }
    if (cells.empty()) continue;
    const auto western = westernWhereAsianDiffers(Reference<css::beans::XMultiPropertySet>(format, UNO_QUERY_THROW));
    if (!western) continue;
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == *western; });
    if (group == groups.end()) group = groups.insert(groups.end(), {*western, {}});
    group->second.insert(group->second.end(), cells.begin(), cells.end());
  }
  return groups;
}

// Runs work on each of the indices 0..count-1 on a few threads: calls over the bridge
// spend most of their time waiting on its round trip, and several wait at once (no
// faster beyond sixteen here). The first failure is rethrown once all are done.
template <typename Work>
void onFewThreads(size_t count, Work&& work) {
  constexpr size_t kThreads = 16;
  std::atomic<size_t> next = 0;
  std::mutex failureMutex;
  std::exception_ptr failure;
  auto worker = [&] {
    for (size_t i = next++; i < count; i = next++) {
      try {
        work(i);
      } catch (...) {
        std::lock_guard lock(failureMutex);
        if (!failure) failure = std::current_exception();
        next = count;
      }
    }
  };
  std::vector<std::thread> threads;
  for (size_t t = 1; t < std::min(kThreads, count); ++t) threads.emplace_back(worker);
  worker();
  for (auto& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

// The filled cells of a sheet but its mixed ones given the Asian font of their Western
// one, a range container per font.
void keepCellFonts(const Reference<css::sheet::XSpreadsheet>& sheet, const CellSet& mixed,
                   const Reference<css::lang::XMultiServiceFactory>& factory) {
  for (const auto& [western, cells] : fontsToAlign(sheet, mixed)) {
    Reference<css::sheet::XSheetCellRangeContainer> ranges(
        factory->createInstance(OUString("com.sun.star.sheet.SheetCellRanges")), UNO_QUERY_THROW);
    ranges->addRangeAddresses(
        Sequence<css::table::CellRangeAddress>(cells.data(), static_cast<sal_Int32>(cells.size())), false);
    Reference<css::beans::XMultiPropertySet>(ranges, UNO_QUERY_THROW)->setPropertyValues(asianNames(), western);
  }
}

// Works on the cells themselves, not their styles: a style cannot change while a sheet
// is protected, a cell can. Row heights stay as they are: the engine would fit
// automatic ones to the new fonts.
void keepExcelFonts(const Reference<css::lang::XComponent>& document) {
  Reference<css::beans::XPropertySet> settings(document, UNO_QUERY_THROW);
  const Any adjustHeights = settings->getPropertyValue(OUString("IsAdjustHeightEnabled"));
  settings->setPropertyValue(OUString("IsAdjustHeightEnabled"), Any(false));
  Reference<css::lang::XMultiServiceFactory> factory(document, UNO_QUERY_THROW);
  Reference<css::container::XIndexAccess> sheetAccess(
      Reference<css::sheet::XSpreadsheetDocument>(document, UNO_QUERY_THROW)->getSheets(), UNO_QUERY_THROW);
  std::vector<Reference<css::sheet::XSpreadsheet>> sheets(static_cast<size_t>(sheetAccess->getCount()));
  std::vector<CellSet> mixed(sheets.size());
  onFewThreads(sheets.size(), [&](size_t s) {
    sheets[s].set(sheetAccess->getByIndex(static_cast<sal_Int32>(s)), UNO_QUERY_THROW);
    mixed[s] = mixedFormatCells(sheets[s]);
  });
  std::vector<std::pair<size_t, std::pair<sal_Int32, sal_Int32>>> mixedCells;
  for (size_t s = 0; s < sheets.size(); ++s) {
    for (const auto& cell : mixed[s]) mixedCells.push_back({s, cell});
  }
  onFewThreads(mixedCells.size(), [&](size_t i) {
    const auto& [s, cell] = mixedCells[i];
    keepRunFonts(sheets[s]->getCellByPosition(cell.second, cell.first));
  });
  onFewThreads(sheets.size(), [&](size_t s) { keepCellFonts(sheets[s], mixed[s], factory); });
  settings->setPropertyValue(OUString("IsAdjustHeightEnabled"), adjustHeights);
}

class LoWorkbook : public Workbook {
 public:
  LoWorkbook(const Instance& instance, LoadedDocument document, QString path)
      : instance_(instance), document_(std::move(document)), path_(std::move(path)) {}

  Worksheet& sheet(const QString& name) override {
    auto found = sheets_.find(name);
    if (found != sheets_.end()) return *found->second;
    auto sheet = calc(instance_, QStringLiteral("读取工作表“%1”").arg(name), [&] {
      auto sheets = Reference<css::sheet::XSpreadsheetDocument>(document_.get(), UNO_QUERY_THROW)->getSheets();
      return sheets->hasByName(toUno(name))
                 ? Reference<css::sheet::XSpreadsheet>(sheets->getByName(toUno(name)), UNO_QUERY_THROW)
                 : Reference<css::sheet::XSpreadsheet>();
    });
    if (!sheet.is()) throw OfficeError(OfficeError::NoSuchSheet, QStringLiteral("名单文件中没有工作表“%1”").arg(name));
    auto& slot = sheets_[name];
    slot = std::make_unique<LoWorksheet>(instance_, sheet, name, QFileInfo(path_).fileName());
    return *slot;
  }

  void close(bool saveChanges) override {
    // Closed whatever the save does: a failed save leaves the file as it was.
    LoadedDocument document = std::exchange(document_, {});
    sheets_.clear();
    if (!saveChanges) return;
    saveWorkbook(instance_, document.get(), path_);
  }

 private:
  const Instance& instance_;
  LoadedDocument document_;
  QString path_;
  std::map<QString, std::unique_ptr<LoWorksheet>> sheets_;
};

}  // namespace

void saveWorkbook(const Instance& instance, const Reference<css::lang::XComponent>& document, const QString& path) {
  instance.call(OfficeError::SpreadsheetFailed, QStringLiteral("无法保存 %1").arg(path), bounds::kOpenOrSave,
                [&] { keepExcelFonts(document); });
  storeReplacing(instance, document, path, loadFilterOf(instance, document), bounds::kOpenOrSave);
}

CellBlock usedAreaValues(const Instance& instance, const QString& path, const QString& sheetName) {
  LoSpreadsheet spreadsheet(instance);
  auto workbook = spreadsheet.open(path);
  auto& sheet = static_cast<LoWorksheet&>(workbook->sheet(sheetName));
  CellBlock values = sheet.usedArea();
  workbook->close(false);
  return values;
}

std::unique_ptr<Workbook> LoSpreadsheet::open(const QString& path) {
  const QString what = QStringLiteral("无法打开 %1").arg(path);
  // An empty file opens as a new, empty workbook.
  if (QFileInfo(path).size() == 0)
    throw OfficeError::withCause(OfficeError::FileFailed, what, cause::kNotAWorkbook, {});
  auto document = instance_.load(path);
  const bool workbook = instance_.call(OfficeError::FileFailed, what, bounds::kShortOperation, [&] {
    return Reference<css::sheet::XSpreadsheetDocument>(document.get(), UNO_QUERY).is();
  });
  // Any file the engine cannot place opens as text in a sheet of its own.
  if (!workbook || loadedAsText(instance_, document.get())) {
    throw OfficeError::withCause(OfficeError::FileFailed, what, cause::kNotAWorkbook, {});
  }
  return std::make_unique<LoWorkbook>(instance_, std::move(document), path);
}

std::optional<FileHolder> LoSpreadsheet::holderOf(const QString& path) const {
  const auto lock = documentLockOf(path);
  if (!lock) return std::nullopt;
  if (isStale(*lock) && QFile::remove(lock->path)) return std::nullopt;
  return FileHolder{lock->user, lock->host, lock->since};
}

}  // namespace office::lo
