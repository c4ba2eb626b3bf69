#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

#include "generation/PrinterOffsets.h"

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
  // The certificates, once written, go to the printer named, or the default one when
  // the name is empty.
  bool print = false;
  QString printer = {};
  // The printer's offset for this call; without it, the one kept for the printer.
  std::optional<generation::PrinterOffset> offset = {};
  // Prints the template's calibration sheet instead of certificates.
  bool calibration = false;
  // Prints (or with --pdf exports) only the certificates of these 学籍号, made on copies
  // of the files: the roster and the documents are not touched.
  QStringList only = {};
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
