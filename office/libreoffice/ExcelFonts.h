#pragma once

#include <com/sun/star/lang/XComponent.hpp>

#include "office/libreoffice/Uno.h"

namespace office::lo {

// The engine reads an Excel cell's one font into its Western font and gives Chinese
// text a default font of its own; saving then writes that default for every cell with
// Chinese text, and the teacher's 宋体 or 黑体 is gone. Giving the Asian font the
// Western one's values before saving writes back the font each cell had. Works on the
// cells themselves, not their styles: a style cannot change while a sheet is protected,
// a cell can. Row heights stay as they are.
void keepExcelFonts(const Reference<css::lang::XComponent>& document);

}  // namespace office::lo
