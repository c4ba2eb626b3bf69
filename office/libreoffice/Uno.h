#pragma once

// Small conversions between Qt and UNO, shared by the LibreOffice implementation.

#include <QString>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <initializer_list>
#include <osl/file.hxx>
#include <rtl/ustring.hxx>
#include <utility>

#include "office/OfficeError.h"

namespace office::lo {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

// A lone surrogate sent over the bridge takes the bridge down; U+FFFD stands in for it.
inline OUString toUno(const QString& text) {
  const auto isLone = [&](qsizetype i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate()) return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    return c.isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate());
  };
  QString safe = text;
  for (qsizetype i = 0; i < safe.size(); ++i) {
    if (safe.at(i).isSurrogate() && isLone(i)) safe[i] = QChar::ReplacementCharacter;
  }
  return OUString(reinterpret_cast<const sal_Unicode*>(safe.utf16()), safe.size());
}

inline QString fromUno(const OUString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}

// A file URL for a local path; Chinese names, spaces, '#' and '%' come out encoded.
inline OUString fileUrl(const QString& path) {
  OUString url;
  if (osl::FileBase::getFileURLFromSystemPath(toUno(path), url) != osl::FileBase::E_None) {
    throw OfficeError(OfficeError::FileFailed, QStringLiteral("无法使用路径 %1").arg(path));
  }
  return url;
}

inline css::beans::PropertyValue property(const char* name, const Any& value) {
  css::beans::PropertyValue result;
  result.Name = OUString::createFromAscii(name);
  result.Value = value;
  return result;
}

inline Sequence<css::beans::PropertyValue> properties(std::initializer_list<css::beans::PropertyValue> values) {
  return Sequence<css::beans::PropertyValue>(values.begin(), static_cast<sal_Int32>(values.size()));
}

}  // namespace office::lo
