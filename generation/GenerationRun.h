#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

#include "generation/PrintSheet.h"
#include "generation/RunProgress.h"
#include "office/Engine.h"
#include "office/OfficeError.h"
#include "text/ChineseNumerals.h"

namespace generation {

// What the main window hands to a run.
struct RunInputs {
  QString templatePath;  // <folder>/毕业证.dot
  QString rosterPath;    // <folder>/毕业证数据.xls
  QString outputFolder;  // the text of the output-folder box
  QString schoolNumber;  // the text of the school-number box
  text::DayNumeralTable dayNumerals;
  QDate today;
  // Where the roster is copied before each save (see backUpRoster).
  QString backupFolder;
};

// How a run ended, for the window to act on: whether it closes (which ends the
// program), and the message to show afterwards, if any.
struct RunOutcome {
  struct Message {
    QString text;
    bool informationIcon = false;
    // The engine's own words, for the message box's details.
    QString details = {};
  };

  bool closesWindow = false;
  std::optional<Message> message;
};

inline const QString kMissingFilesMessage = QStringLiteral("模板或名单文件缺失,请联系作者!");
inline const QString kNoEngineMessage = QStringLiteral("办公软件没有启动,无法生成,请关闭程序后重试!");
inline const QString kInternalErrorMessage = QStringLiteral("运行时错误 '51':\n\n程序内部错误,请关闭程序后重试!");

// The roster half of a run: the workbook opened, prepared on first use, "打印" rebuilt
// and the workbook saved in place. A refused roster is closed unsaved and its message
// returned instead. Engine failures come out as OfficeError, the workbook closed
// unsaved.
// ticksCounted, if given, hears how many classes are ticked as soon as that is read,
// before the roster is prepared.
using RosterResult = std::variant<PrintedSelection, QString>;
RosterResult prepareRoster(const RunInputs& inputs, office::Spreadsheet& spreadsheet,
                           const std::function<void(int ticks)>& ticksCounted = {});

// One press of 确定: input checks, the roster prepared and saved in place, then the
// certificates. engine may be null when the office could not be started; progress,
// if given, hears of each step once the checks have passed.
RunOutcome runGeneration(const RunInputs& inputs, office::Engine* engine, RunProgress* progress = nullptr);

// The message for a failed engine operation: its number and description.
QString failureMessage(const office::OfficeError& error);

// A regular file that is not hidden; folders do not count.
bool inputFileExists(const QString& path);

}  // namespace generation
