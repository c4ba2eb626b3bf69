#pragma once

#include <QString>
#include <stdexcept>

#include "office/Crossing.h"

namespace office {

// A failed engine operation. The number tells the kind of operation that failed (the
// values below), the description what failed and why, in words a teacher can act on;
// the details are the engine's own text, for the curious and for standard error.
class VELLUMKIT_CROSSES_MODULE OfficeError : public std::runtime_error {
 public:
  enum Number {
    EngineUnavailable = 429,
    EngineStartFailed = 440,
    NoSuchSheet = 9,
    SpreadsheetFailed = 1004,
    WordProcessorFailed = 4198,
    FileFailed = 75,
  };

  OfficeError(int number, const QString& description, const QString& details = {})
      : std::runtime_error(description.toStdString()), number_(number), description_(description), details_(details) {}

  // "无法保存 /home/t/01.doc：没有写入权限,…": what failed, and why.
  static OfficeError withCause(int number, const QString& what, const QString& cause, const QString& details) {
    OfficeError error(number, what + QStringLiteral("：") + cause, details);
    error.cause_ = cause;
    return error;
  }

  int number() const { return number_; }
  const QString& description() const { return description_; }
  const QString& details() const { return details_; }
  // The cause alone, where the engine gave one.
  const QString& cause() const { return cause_; }

 private:
  int number_;
  QString description_;
  QString details_;
  QString cause_;
};

}  // namespace office
