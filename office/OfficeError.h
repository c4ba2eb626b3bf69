#pragma once

#include <QString>
#include <stdexcept>

namespace office {

// A failed engine operation. The number tells the kind of operation that failed (the
// values below), the description what the engine said.
class OfficeError : public std::runtime_error {
 public:
  enum Number {
    EngineUnavailable = 429,
    EngineStartFailed = 440,
    NoSuchSheet = 9,
    SpreadsheetFailed = 1004,
    WordProcessorFailed = 4198,
    FileFailed = 75,
  };

  OfficeError(int number, const QString& description)
      : std::runtime_error(description.toStdString()), number_(number), description_(description) {}

  int number() const { return number_; }
  const QString& description() const { return description_; }

 private:
  int number_;
  QString description_;
};

}  // namespace office
