#include "office/libreoffice/ExcelFonts.h"

#include <algorithm>
#include <atomic>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XUniqueCellFormatRangesSupplier.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace office::lo {

namespace {

constexpr sal_Int32 kFilledCells = css::sheet::CellFlags::VALUE | css::sheet::CellFlags::DATETIME |
                                   css::sheet::CellFlags::STRING | css::sheet::CellFlags::FORMULA;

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
                          ->queryContentCells(kFilledCells)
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

}  // namespace

// Row heights stay as they are: the engine would fit automatic ones to the new fonts.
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

}  // namespace office::lo
