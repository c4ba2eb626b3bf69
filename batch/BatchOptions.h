#pragma once

#include <QString>
#include <QStringList>
#include <variant>

namespace batch {

// The most office instances --jobs may ask for.
constexpr int kMostJobs = 8;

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
  // Certificates whose only fault is a value too long for its box are written, the
  // values named on standard error; without it they are refused.
  bool allowCut = false;
  // Where the first record's pages of each class are drawn as PNG, or empty.
  QString previewFolder;
  // Only refusals and failures on standard error: no progress, no line of success.
  bool quiet = false;
  // The log's lines on standard error too.
  bool verbose = false;
  // The most office instances the documents are stored on, or 0 for as many as the
  // machine holds.
  int jobs = 0;
};

// The call's words were off: what to tell, then a hint at --help.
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
