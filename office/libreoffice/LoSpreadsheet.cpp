/*
 * Lets the program read, edit and save workbooks through a LibreOffice instance.
 * LoSpreadsheet::open loads a file, turns away what is not a workbook, and hands the document to a
 * LoWorkbook, which makes a LoWorksheet for a sheet when it is first asked for. Worksheet
 * operations run through calc(), which bounds their time and turns engine exceptions into
 * OfficeError. The engine counts rows and columns from 0, so results given as sheet positions have
 * 1 added on the way out. Worksheets belong to their workbook and end with its close(), which also
 * saves if asked; the instance must outlive both.
 */
#include "office/libreoffice/LoSpreadsheet.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRange.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/TableSortField.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/util/XMergeable.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <com/sun/star/util/XSortable.hpp>
#include <map>
#include <set>

#include "office/libreoffice/DocumentLock.h"
#include "office/libreoffice/ExcelFonts.h"
#include "office/libreoffice/SafeStore.h"

namespace office::lo {

namespace {

// What counts as content, both for finding the last filled row or column and for clearing a sheet.
// Formatting and cell notes are outside it: a cell with just a border does not count as filled,
// and clearContents() leaves borders, fonts and merges in place.
constexpr sal_Int32 kContentFlags = css::sheet::CellFlags::VALUE | css::sheet::CellFlags::DATETIME |
                                    css::sheet::CellFlags::STRING | css::sheet::CellFlags::FORMULA;

// Runs a cell operation under the short bound, with failures numbered SpreadsheetFailed. Calls may
// nest, as rowCount() does inside lastFilledRow(); call() leaves it to the outermost one to report
// an office that hung.
template <typename Operation>
auto calc(const Instance& instance, const QString& what, Operation&& operation) {
  return instance.call(OfficeError::SpreadsheetFailed, what, bounds::kShortOperation,
                       std::forward<Operation>(operation));
}

// A value that is neither a number nor a text becomes Empty. An empty text stays a Text here, so
// values() needs markEmptyCells() afterwards to find the cells that are really empty.
CellValue fromAny(const Any& any) {
  double number = 0;
  OUString text;
  if (any >>= number) return CellValue::ofNumber(number);
  if (any >>= text) return CellValue::ofText(fromUno(text));
  return CellValue::empty();
}

// Empty goes out as an empty text, the same form in which the data array hands an empty cell back.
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
    // The height of the whole sheet grid, filled or not; lastFilledRow() uses it as the lower end
    // of its search.
    return calc(instance_, what("行数"), [&] {
      Reference<css::table::XColumnRowRange> rows(sheet_, UNO_QUERY_THROW);
      return static_cast<int>(rows->getRows()->getCount());
    });
  }

  int lastFilledRow(int column) const override {
    return calc(instance_, what("最后一行"), [&] {
      // The column is 1-based here and 0-based in the engine, whose arguments are left, top,
      // right, bottom: column 3 searches from (2, 0) to (2, rowCount() - 1).
      return furthestContent(sheet_->getCellRangeByPosition(column - 1, 0, column - 1, rowCount() - 1),
                             &css::table::CellRangeAddress::EndRow);
    });
  }

  int lastFilledColumn() const override {
    // Cells that hold something, not those only formatted: a teacher's borders may run
    // to the sheet's last column.
    return calc(instance_, what("最后一列"),
                [&] { return furthestContent(sheet_, &css::table::CellRangeAddress::EndColumn); });
  }

  bool hasMergedCells(const QString& address) const override {
    // Asked of a whole block, the engine answers whether any merged area lies in it.
    return calc(instance_, what(address + QStringLiteral(" 合并单元格")), [&] {
      return Reference<css::util::XMergeable>(sheet_->getCellRangeByName(toUno(address)), UNO_QUERY_THROW)
          ->getIsMerged();
    });
  }

  int mergedRowsFrom(const QString& cellAddress) const override {
    return calc(instance_, what(cellAddress + QStringLiteral(" 合并区域")), [&] {
      Reference<css::sheet::XSheetCellRange> cell(sheet_->getCellRangeByName(toUno(cellAddress)), UNO_QUERY_THROW);
      Reference<css::sheet::XSheetCellCursor> cursor = sheet_->createCursorByRange(cell);
      // The cursor grows to the merged area around the cell, and stays on the one cell if it is
      // not merged, which gives 1. A cell merged over rows 2 to 4 has StartRow 1 and EndRow 3, so
      // 3 rows.
      cursor->collapseToMergedArea();
      const auto area = Reference<css::sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress();
      return static_cast<int>(area.EndRow - area.StartRow) + 1;
    });
  }

  QString fontName(const QString& cellAddress) const override {
    return calc(instance_, what(cellAddress + QStringLiteral(" 字体")), [&] {
      Reference<css::beans::XPropertySet> cell(sheet_->getCellRangeByName(toUno(cellAddress)), UNO_QUERY_THROW);
      OUString name;
      cell->getPropertyValue(OUString("CharFontName")) >>= name;
      return fromUno(name);
    });
  }

  bool isProtected() const override {
    return calc(instance_, what(QStringLiteral("保护")),
                [&] { return Reference<css::util::XProtectable>(sheet_, UNO_QUERY_THROW)->isProtected(); });
  }

  bool holdsFormulasOrFormattedText(const QString& address) const override {
    return calc(instance_, what(address + QStringLiteral(" 公式和格式")), [&] {
      Reference<css::sheet::XCellRangesQuery> query(sheet_->getCellRangeByName(toUno(address)), UNO_QUERY_THROW);
      // EDITATTR finds texts whose characters are formatted within the cell. The flags are joined,
      // so one cell of either kind is enough for true.
      const auto found = query->queryContentCells(css::sheet::CellFlags::FORMULA | css::sheet::CellFlags::EDITATTR);
      return found->getRangeAddresses().getLength() > 0;
    });
  }

  std::vector<int> rowsWithErrors(const QString& address) const override {
    return calc(instance_, what(address + QStringLiteral(" 错误值")), [&] {
      Reference<css::sheet::XCellRangesQuery> query(sheet_->getCellRangeByName(toUno(address)), UNO_QUERY_THROW);
      // A set, because several ranges can touch the same row: errors in B5:B6 and in D5 give rows
      // 5 and 6, each once and in ascending order. The numbers are rows of the sheet, not
      // positions within the address.
      std::set<int> rows;
      for (const auto& range : query->queryFormulaCells(css::sheet::FormulaResult::ERROR)->getRangeAddresses()) {
        for (sal_Int32 row = range.StartRow; row <= range.EndRow; ++row) rows.insert(static_cast<int>(row) + 1);
      }
      return std::vector<int>(rows.begin(), rows.end());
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
      // Must come after the loop, as it overwrites cells of the finished block by position.
      markEmptyCells(range, block);
      return block;
    });
  }

  void setValues(const QString& address, const CellBlock& values) override {
    calc(instance_, what(address), [&] {
      auto range = sheet_->getCellRangeByName(toUno(address));
      // The engine takes the array only if its size matches the range, so values must have as many
      // rows as the address, and each row as many cells as the address has columns.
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

  void clearContents() override {
    calc(instance_, what("清除内容"),
         [&] { Reference<css::sheet::XSheetOperation>(sheet_, UNO_QUERY_THROW)->clearContents(kContentFlags); });
  }

  void sortRowsByColumn(const QString& address, int keyColumn) override {
    calc(instance_, what(address + QStringLiteral(" 排序")), [&] {
      css::table::TableSortField field;
      // Counted from 0 within the sorted range, unlike the 1-based column of lastFilledRow(): for
      // B2:F40, key 0 is column B.
      field.Field = keyColumn;
      field.IsAscending = true;
      field.IsCaseSensitive = false;
      field.FieldType = css::table::TableSortFieldType_AUTOMATIC;
      field.CollatorLocale = css::lang::Locale(OUString("zh"), OUString("CN"), OUString());
      // Orders Chinese text by its pinyin reading; it goes with the zh-CN locale set above.
      field.CollatorAlgorithm = OUString("pinyin");
      // The address has to include the heading row, since ContainsHeader keeps its first row in
      // place: for A3:F20, row 3 stays and rows 4 to 20 are sorted. IsSortColumns false means that
      // rows are moved, not columns.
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
  // The furthest row or column (1-based, by the address's end) of the cells in a range
  // that hold something; 1 when none does.
  template <typename Range>
  static int furthestContent(const Range& range, sal_Int32 css::table::CellRangeAddress::*end) {
    // The ranges are not assumed to come in order, so the largest end wins: content in A1:A5 and
    // A9 has EndRow 4 and 8, giving 9. A result of 1 does not tell an empty range from one filled
    // only in its first row or column.
    int last = 1;
    for (const auto& address : Reference<css::sheet::XCellRangesQuery>(range, UNO_QUERY_THROW)
                                   ->queryContentCells(kContentFlags)
                                   ->getRangeAddresses()) {
      last = std::max(last, static_cast<int>(address.*end) + 1);
    }
    return last;
  }

  // The three texts are filled in by one arg() call, so a file or sheet name that itself contains
  // something like %3 is left as it is.
  QString what(const QString& detail) const { return QStringLiteral("%1 的工作表“%2” %3").arg(file_, name_, detail); }
  QString what(const char* detail) const { return what(QString::fromUtf8(detail)); }

  // The data array gives an empty cell as an empty text; the roster code must tell them
  // apart, since an empty cell also equals the number 0.
  static void markEmptyCells(const Reference<css::table::XCellRange>& range, CellBlock& block) {
    Reference<css::sheet::XCellRangesQuery> query(range, UNO_QUERY_THROW);
    Reference<css::sheet::XCellRangeAddressable> origin(range, UNO_QUERY_THROW);
    // Empty ranges come in sheet positions, the block starts at the range's own corner. For C5:E9
    // the corner is row 4, column 2, so an empty D7 (row 6, column 3) is block[2][1].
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

class LoWorkbook : public Workbook {
 public:
  // Members are set up in the order they are declared: lock_ reads path before path_ moves it
  // away, so lock_ must stay declared ahead of path_.
  LoWorkbook(const Instance& instance, LoadedDocument document, QString path)
      : instance_(instance),
        lock_(path, instance.profileFolder()),
        document_(std::move(document)),
        path_(std::move(path)) {}

  // open() does not look at this, so a caller that needs the lock has to ask.
  bool holdsLock() const override { return lock_.held(); }

  QStringList sheetNames() const override {
    return calc(instance_, QStringLiteral("读取工作表名称"), [&] {
      QStringList names;
      const auto sheets = Reference<css::sheet::XSpreadsheetDocument>(document_.get(), UNO_QUERY_THROW)->getSheets();
      for (const OUString& name : sheets->getElementNames()) names << fromUno(name);
      return names;
    });
  }

  Worksheet& sheet(const QString& name) override {
    auto found = sheets_.find(name);
    // Asking again for a name returns the same object. The reference is good until close() or the
    // workbook's end.
    if (found != sheets_.end()) return *found->second;
    auto sheet = calc(instance_, QStringLiteral("读取工作表“%1”").arg(name), [&] {
      auto sheets = Reference<css::sheet::XSpreadsheetDocument>(document_.get(), UNO_QUERY_THROW)->getSheets();
      return sheets->hasByName(toUno(name))
                 ? Reference<css::sheet::XSpreadsheet>(sheets->getByName(toUno(name)), UNO_QUERY_THROW)
                 : Reference<css::sheet::XSpreadsheet>();
    });
    // Thrown outside calc(), which would number the failure SpreadsheetFailed, and before the map
    // gets an entry, so a missing name leaves no null worksheet behind for the next lookup.
    if (!sheet.is()) throw OfficeError(OfficeError::NoSuchSheet, QStringLiteral("名单文件中没有工作表“%1”").arg(name));
    auto& slot = sheets_[name];
    slot = std::make_unique<LoWorksheet>(instance_, sheet, name, QFileInfo(path_).fileName());
    return *slot;
  }

  void close(bool saveChanges) override {
    // Closed whatever the save does: a failed save leaves the file as it was.
    LoadedDocument document = std::exchange(document_, {});
    // Ends the worksheets handed out by sheet(), before the save. The document itself closes when
    // the local variable goes, on return or when the save throws.
    sheets_.clear();
    if (!saveChanges) return;
    saveWorkbook(instance_, document.get(), path_);
  }

 private:
  const Instance& instance_;
  // Held from the workbook's opening to its closing, saved or not: a teacher's office
  // that opens the file meanwhile warns.
  HeldLock lock_;
  // Declared after lock_, so destroyed before it: a workbook dropped without close() has its
  // document closed unsaved first, and then gives up the lock.
  LoadedDocument document_;
  QString path_;
  std::map<QString, std::unique_ptr<LoWorksheet>> sheets_;
};

}  // namespace

// The fonts are dealt with on the loaded document before it is stored, and the store uses the
// filter it was loaded with, so the file keeps its format. Each of the two steps has a bound of
// its own.
void saveWorkbook(const Instance& instance, const Reference<css::lang::XComponent>& document, const QString& path) {
  instance.call(OfficeError::SpreadsheetFailed, QStringLiteral("无法保存 %1").arg(path), bounds::kOpenOrSave,
                [&] { keepExcelFonts(document); });
  storeReplacing(instance, document, path, loadFilterOf(instance, document), bounds::kOpenOrSave);
}

std::unique_ptr<Workbook> LoSpreadsheet::open(const QString& path) {
  const QString what = QStringLiteral("无法打开 %1").arg(path);
  // An empty file opens as a new, empty workbook.
  if (QFileInfo(path).size() == 0)
    throw OfficeError::withCause(OfficeError::FileFailed, what, cause::kNotAWorkbook, {});
  auto document = instance_.load(path);
  // A plain query gives an empty reference for a text document or the like, where UNO_QUERY_THROW
  // would raise an engine exception; the caller then hears that the file is not a workbook.
  const bool workbook = instance_.call(OfficeError::FileFailed, what, bounds::kShortOperation, [&] {
    return Reference<css::sheet::XSpreadsheetDocument>(document.get(), UNO_QUERY).is();
  });
  // Any file the engine cannot place opens as text in a sheet of its own.
  if (!workbook || loadedAsText(instance_, document.get())) {
    throw OfficeError::withCause(OfficeError::FileFailed, what, cause::kNotAWorkbook, {});
  }
  // The lock is taken in this constructor, after the checks, so a file turned away above is not
  // locked; its document closes as the exception leaves.
  return std::make_unique<LoWorkbook>(instance_, std::move(document), path);
}

// Asking can change the folder: a stale lock file is deleted and the workbook reported as free. If
// the deletion fails, the holder named in the stale lock is still returned.
std::optional<FileHolder> LoSpreadsheet::holderOf(const QString& path) const {
  const auto lock = documentLockOf(path);
  if (!lock) return std::nullopt;
  if (isStale(*lock) && QFile::remove(lock->path)) return std::nullopt;
  return FileHolder{lock->user, lock->host, lock->since};
}

}  // namespace office::lo
