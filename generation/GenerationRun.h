#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <variant>

#include "generation/PrintSheet.h"
#include "generation/Refusal.h"
#include "generation/RunInputs.h"
#include "generation/RunProgress.h"
#include "office/Engine.h"
#include "office/OfficeError.h"

namespace generation {

// How a run ended, for the window to act on: whether it closes (which ends the
// program), and what to tell the teacher afterwards, if anything.
struct RunOutcome {
  bool closesWindow = false;
  std::optional<Refusal> message;

  static RunOutcome of(Refusal refusal) {
    const bool closes = refusal.window == Refusal::Window::Closes;
    return {closes, std::move(refusal)};
  }
};

// The steps a run tells of before the documents'.
inline const QString kRosterStep = QStringLiteral("正在整理名单……");
inline const QString kTemplateStep = QStringLiteral("正在准备证书模板……");

inline const QString kMissingFilesMessage = QStringLiteral("模板或名单文件缺失,请联系作者!");
inline const QString kNoEngineMessage = QStringLiteral("办公软件没有启动,无法生成,请关闭程序后重试!");
inline const QString kInternalErrorMessage = QStringLiteral("运行时错误 '51':\n\n程序内部错误,请关闭程序后重试!");

// The roster half of a run: the workbook opened, prepared on first use, "打印" rebuilt
// and the workbook saved in place. A refused roster is closed unsaved and its message
// returned instead. Engine failures come out as OfficeError, the workbook closed
// unsaved.
// classesComing, if given, hears how many classes are ticked as soon as that is read,
// before the roster is prepared. placeholders, if given, are the template's: a roster
// none of whose headers they name is refused before it is changed.
using RosterResult = std::variant<PrintedSelection, Refusal>;
RosterResult prepareRoster(const RunInputs& inputs, office::Spreadsheet& spreadsheet,
                           const std::function<void(int classes)>& classesComing = {},
                           const QStringList* placeholders = nullptr);

// One press of 确定: input checks, the roster prepared and saved in place, then the
// certificates. engine may be null when the office could not be started; progress,
// if given, hears of each step once the checks have passed.
RunOutcome runGeneration(const RunInputs& inputs, office::Engine* engine, RunProgress* progress = nullptr);

// The message for a failed engine operation: its number and description.
QString failureMessage(const office::OfficeError& error);

// A regular file that is not hidden; folders do not count.
bool inputFileExists(const QString& path);

}  // namespace generation
