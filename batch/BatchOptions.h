#pragma once

#include <QString>
#include <QStringList>
#include <variant>

namespace batch {

// What one call of vellumkit-batch asks for.
struct BatchOptions {
  // FOLDER, or with each, ROOT: its sub-folders are the folders.
  QString folder;
  // OUTPUT, or with each, the folder that gets one sub-folder per folder. May be empty
  // for a check.
  QString output;
  QString schoolNumber;
  bool each = false;
  bool check = false;
  bool json = false;
  bool pdf = false;
  // Where the first record's pages of each class are drawn as PNG, or empty.
  QString previewFolder;
};

// The call's words were off: what to tell, then the usage.
struct UsageError {
  QString text;
};
struct HelpWanted {};
struct VersionWanted {};

using ParsedCall = std::variant<BatchOptions, UsageError, HelpWanted, VersionWanted>;
ParsedCall parseCall(const QStringList& arguments);

// The usage, as --help prints it.
QString usageText();

}  // namespace batch
