#include "generation/GenerationRun.h"

#include <QDir>
#include <QFileInfo>

#include "generation/ClassMerge.h"
#include "generation/InputChecks.h"
#include "generation/Roster.h"
#include "generation/RosterBackup.h"
#include "generation/RosterCheck.h"
#include "generation/RosterFingerprint.h"
#include "generation/RunLog.h"
#include "generation/StudentColumns.h"
#include "generation/TemplatePreparation.h"
#include "office/OfficeError.h"

namespace generation {

namespace {

// The three sheets are looked up by their exact names; one that is missing but stands
// there with white space around its name is named, so that the teacher sees why.
Check checkSheetNames(const QStringList& names) {
  for (const QString& wanted : {roster::kSelectionSheet, roster::kPrintSheet, roster::kStudentSheet}) {
    if (names.contains(wanted)) continue;
    for (const QString& name : names) {
      if (name.trimmed() == wanted) {
        return Refusal{QStringLiteral("名单文件中没有名为“%1”的工作表,但有一个名为“%2”的工作表(名字里多了空格)。"
                                      "请把它改名为“%1”后重试!")
                           .arg(wanted, name)};
      }
    }
  }
  return std::nullopt;
}

// The roster phase of a run, from opening the workbook to its saving close. Leaves the
// refusal message when the roster is refused; the workbook is then closed unsaved.
class RosterPhase {
 public:
  RosterPhase(const RunInputs& inputs, office::Spreadsheet& spreadsheet, const std::function<void(int)>& classesComing,
              const QStringList* placeholders)
      : inputs_(inputs), spreadsheet_(spreadsheet), classesComing_(classesComing), placeholders_(placeholders) {}

  ~RosterPhase() {
    // Whatever happened, the workbook does not stay open and the engine draws again.
    workbook_.reset();
    try {
      spreadsheet_.setScreenUpdating(true);
    } catch (const office::OfficeError&) {
    }
  }

  RosterResult run() {
    spreadsheet_.setScreenUpdating(false);
    const RosterFingerprint read = fingerprintOf(inputs_.rosterPath);
    workbook_ = spreadsheet_.open(inputs_.rosterPath);
    if (auto refusal = checkSheetNames(workbook_->sheetNames())) return abort(*refusal);
    RosterSheets sheets{workbook_->sheet(roster::kSelectionSheet), workbook_->sheet(roster::kPrintSheet),
                        workbook_->sheet(roster::kStudentSheet)};
    const Ticks ticks = readTicks(sheets.selection);
    if (classesComing_) classesComing_(tickedCount(ticks));
    const int lastRow = sheets.students.lastFilledRow(roster::kClassColumn);
    // A damaged file can load without a word from the engine, its sheets empty: saved,
    // it would replace the teacher's roster.
    if (lastRow < roster::kFirstStudentRow) return abort(emptyRosterMessage());
    if (auto refusal = checkRosterLayout(sheets.students, lastRow)) return abort(*refusal);
    QStringList fieldNames = fieldNamesOf(sheets.students);
    if (placeholders_) {
      if (auto refusal = checkPlaceholdersMatch(*placeholders_, fieldNames, inputs_.templatePath))
        return abort(*refusal);
    }
    const bool prepared =
        !sheets.students.value(roster::cell(roster::kMarkerColumn, roster::kMarkerRow)).toText().trimmed().isEmpty();
    if (auto refusal = prepareStudents(sheets.students, lastRow, prepared)) return abort(*refusal);
    const auto starts = classStarts(sheets.students, lastRow);
    if (auto refusal = checkClassCount(starts)) return abort(*refusal);
    // The headers stay in row 1 through the sort: read once, above.
    PrintedSelection printed = preparePrintSheet(sheets, lastRow, starts, ticks, std::move(fieldNames));
    if (fingerprintOf(inputs_.rosterPath) != read) return abort(changedMeanwhileRefusal());
    if (auto refusal =
            backUpRoster(inputs_.rosterPath, inputs_.backupFolder, QDateTime::currentDateTime(), !prepared)) {
      return abort(*refusal);
    }
    std::exchange(workbook_, {})->close(true);
    return printed;
  }

 private:
  // A new roster (I2 empty) is checked, sorted and completed whole; a prepared one is
  // used as found but for students added since, who are checked and completed too.
  Check prepareStudents(office::Worksheet& students, int lastRow, bool prepared) {
    if (!prepared) {
      if (auto refusal = checkRoster(students, lastRow)) return refusal;
      return completeStudents(students, {{roster::kFirstStudentRow, lastRow}});
    }
    if (auto refusal = checkHeaderRow(students)) return refusal;
    const auto added = addedStudents(students, lastRow);
    if (auto refusal = checkPreparedRoster(students, lastRow, added)) return refusal;
    return completeStudents(students, added);
  }

  // Names spaced, then sex and birth date written, row span by row span.
  Check completeStudents(office::Worksheet& students, const std::vector<RowSpan>& spans) {
    for (const RowSpan& span : spans) {
      InsertBrank(students, roster::kNameColumn, span.first, span.last);
      if (auto refusal = 中文小写数字(students, span, inputs_.dayNumerals)) return refusal;
    }
    return std::nullopt;
  }

  Refusal changedMeanwhileRefusal() const {
    return {QStringLiteral(
                "名单文件 %1 在生成期间被其他程序修改并保存过。为了保留那些修改,程序没有保存名单,也没有生成证书。"
                "请关闭其他程序中的名单后重新生成!")
                .arg(QDir::toNativeSeparators(inputs_.rosterPath))};
  }

  Refusal emptyRosterMessage() const {
    return {QStringLiteral("名单文件 %1 的“附件”表中没有学生,文件可能已损坏或是空的。名单没有改动,请检查该文件后重试!")
                .arg(QDir::toNativeSeparators(inputs_.rosterPath))};
  }

  Refusal abort(const Refusal& refusal) {
    std::exchange(workbook_, {})->close(false);
    return refusal;
  }

  const RunInputs& inputs_;
  office::Spreadsheet& spreadsheet_;
  const std::function<void(int)>& classesComing_;
  const QStringList* placeholders_;
  std::unique_ptr<office::Workbook> workbook_;
};

// The word-processor half, once the roster is saved: the template prepared as a main
// document, one document per printed class.
void produceCertificates(const RunInputs& inputs, office::MainDocument& document, const PrintedSelection& printed,
                         RunProgress* progress) {
  document.attachDataSource(inputs.rosterPath, roster::kPrintSheet);
  prepareTemplate(document, printed.fieldNames,
                  replaceTexts(inputs.today.year(), inputs.schoolNumber, inputs.dayNumerals));
  mergeClasses(document, printed, inputs.outputFolder, progress);
}

RunOutcome closing(std::optional<Refusal> message = std::nullopt) { return {true, std::move(message)}; }

}  // namespace

RosterResult prepareRoster(const RunInputs& inputs, office::Spreadsheet& spreadsheet,
                           const std::function<void(int)>& classesComing, const QStringList* placeholders) {
  return RosterPhase(inputs, spreadsheet, classesComing, placeholders).run();
}

bool inputFileExists(const QString& path) {
  const QFileInfo file(path);
  return file.isFile() && !file.isHidden();
}

QString failureMessage(const office::OfficeError& error) {
  return QStringLiteral("运行时错误 '%1':\n\n%2").arg(error.number()).arg(error.description());
}

namespace {

RunOutcome generate(const RunInputs& inputs, office::Engine* engine, RunProgress* progress) {
  const bool rosterFound = inputFileExists(inputs.rosterPath);
  const bool templateFound = inputFileExists(inputs.templatePath);
  if (!rosterFound || !templateFound) {
    return RunOutcome::of({kMissingFilesMessage, Refusal::Window::StaysOpen, /*informationIcon=*/true});
  }
  if (inputs.outputFolder.isEmpty()) return {};
  // The teacher can mend what these find and press 确定 again: the window stays open.
  if (!engine) return RunOutcome::of(Refusal::beforeOpening(kNoEngineMessage));
  if (auto refusal = checkInputs(inputs, engine->spreadsheet())) return RunOutcome::of(*refusal);
  engine->removeLeftoversIn(QFileInfo(QFileInfo(inputs.rosterPath).canonicalFilePath()).absolutePath());
  engine->removeLeftoversIn(inputs.outputFolder);

  // Instances that no word processor took end with the run.
  struct HelpersEnd {
    office::Engine& engine;
    ~HelpersEnd() { engine.classesComing(0); }
  } helpersEnd{*engine};
  try {
    if (progress) emit progress->advanced(kRosterStep, 0, 1);
    // The template is read before the roster is opened: one with nothing to merge is
    // refused while the roster is untouched. The word processor ends with the run.
    auto word = engine->startWordProcessor();
    word->setScreenUpdating(false);
    word->setVisible(false);
    office::MainDocument& document = word->newDocument(inputs.templatePath);
    const auto placeholders = templatePlaceholders(document, inputs.templatePath);
    if (auto* refusal = std::get_if<Refusal>(&placeholders)) return RunOutcome::of(*refusal);
    // The further instances start while the roster is prepared: their start-up then
    // costs the run nothing.
    auto result = prepareRoster(
        inputs, engine->spreadsheet(), [&](int classes) { engine->classesComing(classes); },
        &std::get<QStringList>(placeholders));
    if (auto* refusal = std::get_if<Refusal>(&result)) return RunOutcome::of(*refusal);
    const auto& printed = std::get<PrintedSelection>(result);
    qCInfo(runLog).noquote() << QStringLiteral("the roster is prepared: %1 ticked classes, %2 students to print")
                                    .arg(printed.printedClassCount)
                                    .arg(printed.printedRecordCount);
    if (printed.printedRecordCount == 0) return closing();
    if (progress) emit progress->advanced(kTemplateStep, 0, 1);
    produceCertificates(inputs, document, printed, progress);
    word->setVisible(true);
    word->setScreenUpdating(true);
    word->quit();
    qCInfo(runLog).noquote() << QStringLiteral("the certificates are written into %1").arg(inputs.outputFolder);
    return closing();
  } catch (const office::OfficeError& error) {
    qCWarning(runLog).noquote() << "the run failed:" << error.description() << "\n" << error.details();
    return closing(Refusal{failureMessage(error), Refusal::Window::Closes, false, error.details()});
  } catch (const std::exception& error) {
    qCCritical(runLog) << "the run ended on an internal error:" << error.what();
    return closing(
        Refusal{kInternalErrorMessage, Refusal::Window::Closes, false, QString::fromLocal8Bit(error.what())});
  } catch (...) {
    // Whatever else an engine call lets through ends the run, never the program.
    qCCritical(runLog) << "an unknown exception ended the run";
    return closing(Refusal{kInternalErrorMessage});
  }
}

}  // namespace

RunOutcome runGeneration(const RunInputs& inputs, office::Engine* engine, RunProgress* progress) {
  qCInfo(runLog).noquote() << QStringLiteral("a run: template %1, roster %2, output %3")
                                  .arg(inputs.templatePath, inputs.rosterPath, inputs.outputFolder);
  RunOutcome outcome = generate(inputs, engine, progress);
  if (outcome.message) qCInfo(runLog).noquote() << "the teacher was told:" << outcome.message->text;
  return outcome;
}

}  // namespace generation
