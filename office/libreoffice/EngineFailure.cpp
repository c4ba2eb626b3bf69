#include "office/libreoffice/EngineFailure.h"

#include <QRegularExpression>

#include "office/libreoffice/Uno.h"

namespace office::lo {

namespace {

// The class field of the engine's error codes (bits 8 to 12): 0x507 is access denied,
// 0x909 no space, 0x11b aborted.
enum ErrorClass {
  Abort = 1,
  NotExists = 3,
  Access = 5,
  Locking = 7,
  Space = 9,
  Version = 14,
  Format = 15,
  Import = 17
};

// IO exceptions carry the code in their text too: "... failed: 0x507(Error Area:Io ...".
std::optional<sal_uInt32> errorCodeIn(const css::uno::Exception& error) {
  static const QRegularExpression code(QStringLiteral("0x([0-9a-fA-F]+)\\("));
  const auto match = code.match(fromUno(error.Message));
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1).toUInt(nullptr, 16);
}

QString causeOfCode(sal_uInt32 code) {
  switch ((code >> 8) & 0x1f) {
    case Access:
      return cause::kNoWriteAccess;
    case Space:
      return cause::kDiskFull;
    case Locking:
      return cause::kInUse;
    case NotExists:
      return cause::kMissing;
    case Version:
    case Format:
    case Import:
      return cause::kNotADocument;
    case Abort:
      return cause::kAborted;
  }
  return cause::kOther;
}

}  // namespace

OfficeError translated(int number, const QString& what, const css::uno::Exception& error, FailureKind kind,
                       std::optional<sal_uInt32> code) {
  QString cause = cause::kOther;
  const bool bridgeLost = kind == FailureKind::Runtime && fromUno(error.Message).contains(QStringLiteral("bridge"));
  if (kind == FailureKind::Disposed || bridgeLost) {
    cause = cause::kOfficeGone;
  } else if (auto found = code ? code : errorCodeIn(error)) {
    cause = causeOfCode(*found);
  }
  return OfficeError::withCause(number, what, cause, fromUno(error.Message));
}

}  // namespace office::lo
