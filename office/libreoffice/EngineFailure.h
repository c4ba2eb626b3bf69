#pragma once

#include <QString>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/task/ErrorCodeIOException.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <optional>
#include <utility>

#include "office/OfficeError.h"

namespace office::lo {

// The causes a teacher is told of, in Chinese, with what to do.
namespace cause {
inline const QString kNoWriteAccess = QStringLiteral("没有写入权限,请检查文件和所在文件夹的权限后重试");
inline const QString kDiskFull = QStringLiteral("磁盘空间不足,请腾出空间后重试");
inline const QString kInUse = QStringLiteral("文件已在其他程序中打开,请先在该程序中关闭它");
inline const QString kMissing = QStringLiteral("文件或文件夹不存在");
inline const QString kNotAWorkbook = QStringLiteral("文件不是有效的 Excel 工作簿,可能已损坏");
inline const QString kNotADocument = QStringLiteral("文件不是有效的 Word 文档或模板,可能已损坏");
inline const QString kAborted = QStringLiteral("操作被办公软件中断,文件可能无法读写");
inline const QString kOfficeGone = QStringLiteral("办公软件意外退出,请关闭程序后重试");
inline const QString kOfficeHung = QStringLiteral("办公软件长时间没有响应,已被结束,请关闭程序后重试");
inline const QString kOther = QStringLiteral("办公软件报告了错误(详见详细信息)");
}  // namespace cause

// What was caught: the office gone (a disposed object), a runtime failure (a lost
// bridge among them), or any other engine exception.
enum class FailureKind { Disposed, Runtime, Other };

// An engine exception as the program's error: the cause read from its kind and error
// code, the engine's message kept as the details.
OfficeError translated(int number, const QString& what, const css::uno::Exception& error, FailureKind kind,
                       std::optional<sal_uInt32> code = std::nullopt);

// Runs one engine operation; every exception the bridge can raise becomes an
// OfficeError with the given number, its description naming the operation and the
// cause in words (see translated).
template <typename Operation>
auto guarded(int number, const QString& what, Operation&& operation) -> decltype(operation()) {
  try {
    return std::forward<Operation>(operation)();
  } catch (const css::lang::DisposedException& error) {
    throw translated(number, what, error, FailureKind::Disposed);
  } catch (const css::task::ErrorCodeIOException& error) {
    throw translated(number, what, error, FailureKind::Other, static_cast<sal_uInt32>(error.ErrCode));
  } catch (const css::uno::RuntimeException& error) {
    throw translated(number, what, error, FailureKind::Runtime);
  } catch (const css::uno::Exception& error) {
    throw translated(number, what, error, FailureKind::Other);
  }
}

}  // namespace office::lo
