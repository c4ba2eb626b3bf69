#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "generation/PrintSheet.h"
#include "generation/Refusal.h"
#include "generation/RosterPreparation.h"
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
  // The message tells of a failure of the office or of the program, not of the files.
  bool failed = false;
  // The documents the run wrote, once it has written them all.
  std::vector<ClassDocument> documents = {};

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

// One press of 确定: input checks, the roster prepared and saved in place, then the
// certificates. engine may be null when the office could not be started; progress,
// if given, hears of each step once the checks have passed.
RunOutcome runGeneration(const RunInputs& inputs, office::Engine* engine, RunProgress* progress = nullptr);

// The message for a failed engine operation: its number and description.
QString failureMessage(const office::OfficeError& error);

// A regular file that is not hidden; folders do not count.
bool inputFileExists(const QString& path);

}  // namespace generation
