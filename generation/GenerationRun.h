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

// How a run ended, for the window to act on: what to tell the teacher, if anything,
// and whether the window closes (which ends the program).
struct RunOutcome {
  std::optional<Refusal> message;
  // The message tells of a failure of the office or of the program, not of the files.
  bool failed = false;
  // The documents the run wrote (when the office failed on one, those it wrote before),
  // and where the roster as it was before the run was copied.
  std::vector<ClassDocument> documents = {};
  QString rosterBackup = {};
  // What the teacher should know of what was written: the template's fonts this machine
  // prints in other faces.
  QStringList notices = {};
  // Every student of the documents written, in roster order: what can be printed again.
  std::vector<PrintedStudent> students = {};

  static RunOutcome of(Refusal refusal) { return {std::move(refusal)}; }
  // A run that wrote its documents, or that the office failed, ends the window; after a
  // refusal the teacher mends what it names and tries again.
  bool closesWindow() const { return failed || !message; }
};

// The steps a run tells of before the documents'.
inline const QString kRosterStep = QStringLiteral("正在整理名单……");
inline const QString kTemplateStep = QStringLiteral("正在准备证书模板……");
inline const QString kProofStep = QStringLiteral("正在核对每张证书……");

inline const QString kNoOutputFolderMessage =
    QStringLiteral("还没有选择保存位置。请点“保存位置”右边的“…”按钮,选择证书要保存到的文件夹,然后再点“确定”!");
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

// The template and the roster are in the run's folder, or the message names the file
// missing and the folder looked in.
Check checkFilesThere(const RunInputs& inputs);

}  // namespace generation
