#pragma once

#include <QString>

namespace shell {

// Every word the program shows is Chinese; Qt's own words (OK, Cancel, the folder
// picker's labels and columns, the text boxes' menus) and its dates are made to match.

// The language of the desktop, as its environment names it first (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG): "zh_TW.UTF-8", "en_US.UTF-8", "C"; empty when nothing names one.
QString desktopLanguage();

// The Qt translation to use: the desktop's own where it is Chinese of any variant,
// else Simplified Chinese ("zh_CN").
QString qtTranslationLocale(const QString& desktopLanguage);

// Before the application object: a desktop that does not speak Chinese still gets
// Qt's dates in Chinese (the folder picker's "修改日期" column), read once from the
// environment; no office started later inherits that setting.
void useChineseDatesUnlessTheDesktopIsChinese();

// Installs the translation, and the picker's few words Qt's own Chinese lacks (the
// type column's "文件夹"). Returns whether Qt's translation was found.
bool installQtTranslations();

}  // namespace shell
