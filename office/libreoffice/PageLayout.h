#pragma once

#include <com/sun/star/lang/XComponent.hpp>

#include "office/libreoffice/Uno.h"
#include "office/odf/RecordPages.h"

namespace office::lo {

// The pages of a laid out text, which block begins each after the first (one that
// starts on it where the block before ended on the page before), and their styles.
// What the layout cannot say leaves the pages' starts unknown.
TemplateLayout layoutOf(const Reference<css::lang::XComponent>& document);

}  // namespace office::lo
