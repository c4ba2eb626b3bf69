/*
 * Works out how a laid out document falls into pages by moving its view cursor about. The page
 * count comes from the controller; with two or more pages, one pass over the body's blocks finds
 * those that open a page, and a second over the pages reads their styles. Both passes share the
 * one view cursor, which is left where the last jump put it.
 */
#include "office/libreoffice/PageLayout.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

namespace office::lo {

namespace {

// Where a paragraph or table of the body begins and ends.
std::pair<Reference<css::text::XTextRange>, Reference<css::text::XTextRange>> extentOf(
    const Reference<css::uno::XInterface>& block) {
  if (Reference<css::text::XTextTable> table(block, UNO_QUERY); table.is()) {
    const auto cells = table->getCellNames();
    if (cells.getLength() == 0) return {};
    auto cell = [&](const OUString& name) {
      return Reference<css::text::XText>(table->getCellByName(name), UNO_QUERY);
    };
    // A table spans from the start of its first named cell to the end of its last.
    return {cell(cells[0])->getStart(), cell(cells[cells.getLength() - 1])->getEnd()};
  }
  Reference<css::text::XTextRange> paragraph(block, UNO_QUERY);
  if (!paragraph.is()) return {};
  return {paragraph->getStart(), paragraph->getEnd()};
}

void readPageStarts(const Reference<css::lang::XComponent>& document,
                    const Reference<css::text::XTextViewCursor>& cursor, TemplateLayout& layout) {
  Reference<css::text::XPageCursor> pageCursor(cursor, UNO_QUERY_THROW);
  auto pageOf = [&](const Reference<css::text::XTextRange>& position) {
    // Page 0 stands for an unknown position; it matches no page, so neither this block nor the one
    // after it is recorded.
    if (!position.is()) return 0;
    cursor->gotoRange(position, false);
    return static_cast<int>(pageCursor->getPage());
  };
  // Entry i belongs to page i + 2, and -1 means no block is known to begin it. The size relies on
  // the caller having ruled out fewer than two pages.
  layout.pageStarts.assign(static_cast<size_t>(layout.pages - 1), -1);
  auto blocks = Reference<css::container::XEnumerationAccess>(
                    Reference<css::text::XTextDocument>(document, UNO_QUERY_THROW)->getText(), UNO_QUERY_THROW)
                    ->createEnumeration();
  int endedOn = 0;
  for (; blocks->hasMoreElements(); ++layout.blocks) {
    const auto [start, end] = extentOf(Reference<css::uno::XInterface>(blocks->nextElement(), UNO_QUERY));
    const int startsOn = pageOf(start);
    // If one block ends on page 2 and the next starts on page 3, pageStarts[1] gets that next
    // block's index. Had the first run over onto page 3, endedOn would be 3 and the entry would
    // stay -1.
    if (startsOn >= 2 && startsOn <= layout.pages && endedOn == startsOn - 1) {
      layout.pageStarts[static_cast<size_t>(startsOn - 2)] = layout.blocks;
    }
    endedOn = pageOf(end);
  }
  Reference<css::beans::XPropertySet> cursorProperties(cursor, UNO_QUERY_THROW);
  for (sal_Int16 page = 1; page <= layout.pages; ++page) {
    pageCursor->jumpToPage(page);
    OUString style;
    cursorProperties->getPropertyValue(OUString("PageStyleName")) >>= style;
    layout.pageStyles.push_back(fromUno(style));
  }
}

}  // namespace

TemplateLayout layoutOf(const Reference<css::lang::XComponent>& document) {
  TemplateLayout layout;
  auto controller = Reference<css::frame::XModel>(document, UNO_QUERY_THROW)->getCurrentController();
  Reference<css::beans::XPropertySet> view(controller, UNO_QUERY);
  sal_Int32 pages = 1;
  if (view.is()) view->getPropertyValue(OUString("PageCount")) >>= pages;
  layout.pages = static_cast<int>(pages);
  Reference<css::text::XTextViewCursorSupplier> cursors(controller, UNO_QUERY);
  if (layout.pages < 2 || !cursors.is()) return layout;
  try {
    readPageStarts(document, cursors->getViewCursor(), layout);
  } catch (const css::uno::Exception&) {
    // A failure midway leaves these partly filled, so both are emptied; the page count stays.
    layout.pageStarts.clear();
    layout.pageStyles.clear();
  }
  return layout;
}

}  // namespace office::lo
