#include "generation/RosterPreparation.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <memory>
#include <utility>

#include "generation/ChangedCells.h"
#include "generation/ClassNumbers.h"
#include "generation/InputChecks.h"
#include "generation/RosterBackup.h"
#include "generation/RosterCheck.h"
#include "generation/RosterFingerprint.h"
#include "generation/RosterIntegrity.h"
#include "generation/RunLog.h"
#include "generation/StudentColumns.h"
#include "generation/TemplatePreparation.h"
#include "office/OfficeError.h"

namespace generation {

namespace {

// The three sheets are looked up by their exact names; one that is missing but stands
// there with white space around its name is named, so that the teacher sees why. One
// that is missing altogether is a roster the teacher must mend (or a damaged file), not
// a failure of the office.
Check checkSheetNames(const QStringList& names, const QString& rosterPath) {
  for (const QString& wanted : {roster::kSelectionSheet, roster::kPrintSheet, roster::kStudentSheet}) {
    if (names.contains(wanted)) continue;
    for (const QString& name : names) {
      if (name.trimmed() == wanted) {
        return kinded(Refusal{QStringLiteral("名单文件中没有名为“%1”的工作表,但有一个名为“%2”的工作表(名字里多了空格)。"
                                             "请把它改名为“%1”后重试!")
                                  .arg(wanted, name)},
                      QStringLiteral("missingSheet"));
      }
    }
    return kinded(
        Refusal{QStringLiteral("名单文件 %1 中没有名为“%2”的工作表(名单要有“统计表”“打印”和“附件”三张工作表),"
                               "文件可能已损坏,或不是毕业证名单。名单没有改动:请检查这个文件,或从备份中取回名单后重试!")
                    .arg(QDir::toNativeSeparators(rosterPath), wanted)},
        QStringLiteral("missingSheet"));
  }
  return std::nullopt;
}

// The class number each class's first row holds, class by class.
std::vector<office::CellValue> classNumbersAt(const office::Worksheet& students, const std::vector<int>& starts) {
  std::vector<office::CellValue> numbers;
  if (starts.size() < 2) return numbers;
  const office::CellBlock column =
      students.values(roster::range(roster::kClassColumn, roster::kFirstStudentRow, starts.back() - 1));
  for (size_t k = 1; k < starts.size(); ++k)
    numbers.push_back(column.at(starts[k - 1] - roster::kFirstStudentRow).at(0));
  return numbers;
}

// numbers: each class's number, as classNumbersAt reads them.
std::vector<ClassSummary> classSummaries(const std::vector<int>& starts, const std::vector<office::CellValue>& numbers,
                                         const Ticks& ticks) {
  std::vector<ClassSummary> classes;
  for (size_t k = 1; k < starts.size(); ++k) {
    classes.push_back(
        {static_cast<int>(k), numbers[k - 1].toText(), starts[k] - starts[k - 1], k <= ticks.size() && ticks[k - 1]});
  }
  return classes;
}

// The run writes into "附件" and "打印": a sheet protected against changes is named
// before anything is done, where the engine would fail at the first write.
Check checkWritable(const RosterSheets& sheets) {
  for (const auto& [sheet, name] :
       {std::pair{&sheets.students, roster::kStudentSheet}, {&sheets.print, roster::kPrintSheet}}) {
    if (!sheet->isProtected()) continue;
    return kinded(Refusal{QStringLiteral("名单文件的“%1”表设置了工作表保护,程序无法在其中整理和填写数据,名单没有改动。"
                                         "请在 Excel 中打开名单,选择“审阅”→“撤销工作表保护”(有密码时输入密码),"
                                         "保存后重试!")
                              .arg(name)},
                  QStringLiteral("protectedSheet"));
  }
  return std::nullopt;
}

// Class numbers as the teacher typed them ("103 ", "１０３") become the class they show,
// in the saved roster too; only the cells that change are written.
void cleanClassNumbers(office::Worksheet& students, int lastRow) {
  const office::CellBlock column =
      students.values(roster::range(roster::kClassColumn, roster::kFirstStudentRow, lastRow));
  const CleanedClasses cleaned = cleanedClassNumbers(column);
  writeChangedRows(students, roster::kClassColumn, roster::kClassColumn, roster::kFirstStudentRow, cleaned.values,
                   cleaned.changed);
}

// The roster phase of a run, from opening the workbook to its saving close. Leaves the
// refusal message when the roster is refused; the workbook is then closed unsaved.
// Inspecting, it goes on past a refusal wherever the roster can still be read, takes
// every step but the backup and the save, and closes the workbook unsaved.
class RosterPhase {
 public:
  enum class Mode { Prepare, Inspect };

  RosterPhase(Mode mode, const RunInputs& inputs, office::Spreadsheet& spreadsheet,
              const std::function<void(int)>& classesComing, const TemplatePlaceholders* placeholders,
              std::function<Check()> templateRead = {}, std::function<void(const QStringList&)> fieldNamesRead = {},
              RosterSave* saveBeside = nullptr)
      : mode_(mode),
        inputs_(inputs),
        spreadsheet_(spreadsheet),
        classesComing_(classesComing),
        placeholders_(placeholders),
        templateRead_(std::move(templateRead)),
        fieldNamesRead_(std::move(fieldNamesRead)),
        saveBeside_(saveBeside) {}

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
    // A template refused is told before anything of the roster, as if it had been read
    // first.
    if (templateRead_) {
      if (auto refusal = templateRead_()) return closeWith(*refusal);
    }
    // The lock is taken exclusively as the workbook opens: of two runs started at the
    // same moment one goes on, the other refuses before it changes anything. An
    // inspection changes nothing and needs none.
    if (mode_ == Mode::Prepare && !workbook_->holdsLock()) {
      return abort(
          lockRefusal(inputs_.rosterPath, spreadsheet_.holderOf(inputs_.rosterPath).value_or(office::FileHolder{})));
    }
    if (auto refusal = checkSheetNames(workbook_->sheetNames(), inputs_.rosterPath)) return abort(*refusal);
    RosterSheets sheets{workbook_->sheet(roster::kSelectionSheet), workbook_->sheet(roster::kPrintSheet),
                        workbook_->sheet(roster::kStudentSheet)};
    const ClassSelection selection = readClassSelection(sheets.selection);
    if (classesComing_) classesComing_(tickedCount(selection));
    if (auto refusal = checkWritable(sheets)) return abort(*refusal);
    const int lastRow = sheets.students.lastFilledRow(roster::kClassColumn);
    // A damaged file can load without a word from the engine, its sheets empty or
    // short: saved, it would replace the teacher's roster.
    if (lastRow < roster::kFirstStudentRow) return abort(emptyRosterMessage());
    // The second reading reads the file as it is now: one changed since the engine read
    // it differs for that reason, not for damage.
    const office::CellBlock columns = studentColumns(sheets.students, lastRow);
    if (auto refusal = checkReadWhole(inputs_.rosterPath, columns, inputs_.backupFolder)) {
      return abort(fingerprintOf(inputs_.rosterPath) != read ? changedMeanwhileRefusal() : *refusal);
    }
    note(found_, checkRosterLayout(sheets.students, lastRow, columns));
    // Past a fault of the sheet's layout (an empty row, merged cells) every later step
    // would read the students wrong: an inspection names that fault alone, as the run.
    if (!found_.empty()) return closeWith(found_.front());
    QStringList fieldNames = fieldNamesOf(sheets.students);
    if (placeholders_) note(found_, checkPlaceholdersMatch(*placeholders_, fieldNames, inputs_.templatePath));
    if (stops(found_)) return abort(found_.front());
    if (fieldNamesRead_) fieldNamesRead_(fieldNames);
    cleanClassNumbers(sheets.students, lastRow);
    const bool prepared = isPrepared(sheets.students, inputs_.dayNumerals);
    note(found_, prepareStudents(sheets.students, lastRow, prepared));
    if (stops(found_)) return abort(found_.front());
    const auto starts = classStarts(sheets.students, lastRow);
    note(found_, checkClassCount(starts));
    if (stops(found_)) return abort(found_.front());
    const std::vector<office::CellValue> classNumbers = classNumbersAt(sheets.students, starts);
    TickReading reading = ticksOf(selection, classNumbers);
    note(found_, std::move(reading.findings));
    if (stops(found_)) return abort(found_.front());
    const Ticks& ticks = reading.ticks;
    // The headers stay in row 1 through the sort: read once, above.
    inspection_.fieldNames = fieldNames;
    PrintedSelection printed = preparePrintSheet(sheets, lastRow, starts, ticks, std::move(fieldNames));
    if (mode_ == Mode::Inspect) {
      inspection_.classes = classSummaries(starts, classNumbers, ticks);
      inspection_.printed = printed;
      std::exchange(workbook_, {})->close(false);
      return printed;
    }
    if (fingerprintOf(inputs_.rosterPath) != read) return abort(changedMeanwhileRefusal());
    if (auto refusal = backUpRoster(inputs_.rosterPath, inputs_.backupFolder, QDateTime::currentDateTime(), !prepared,
                                    &printed.rosterBackup)) {
      return abort(*refusal);
    }
    if (saveBeside_) {
      saveBeside_->start(std::exchange(workbook_, {}));
    } else {
      std::exchange(workbook_, {})->close(true);
    }
    return printed;
  }

  RosterInspection inspect() {
    try {
      run();
    } catch (const office::OfficeError&) {
      // A step the engine fails on a roster already found faulty (a sort across merged
      // cells, say) fails for that fault: what was found is the answer.
      if (found_.empty()) throw;
    }
    // A fault found by two steps is told once.
    for (const Refusal& refusal : found_) {
      const bool told = std::any_of(inspection_.findings.begin(), inspection_.findings.end(),
                                    [&](const Refusal& other) { return other.text == refusal.text; });
      if (!told) inspection_.findings.push_back(refusal);
    }
    return std::move(inspection_);
  }

 private:
  // A run stops at the first finding; an inspection goes on.
  bool stops(const Findings& found) const { return mode_ == Mode::Prepare && !found.empty(); }

  // A new roster (I2 empty) is checked, sorted and completed whole; a prepared one is
  // used as found but for students added since, who are checked and completed too.
  Findings prepareStudents(office::Worksheet& students, int lastRow, bool prepared) {
    Findings found;
    note(found, checkHeaderRow(students));
    if (stops(found)) return found;
    if (!prepared) {
      note(found, checkRoster(students, lastRow, inputs_.dayNumerals));
      if (stops(found)) return found;
      note(found, completeStudents(students, {{roster::kFirstStudentRow, lastRow}}));
      return found;
    }
    const auto added = addedStudents(students, lastRow);
    note(found, checkPreparedRoster(students, lastRow, added));
    if (stops(found)) return found;
    note(found, completeStudents(students, added));
    // An identity number corrected after the preparation: its sex and birth date follow.
    for (int row : rederiveChangedStudents(students, lastRow, inputs_.dayNumerals)) {
      qCInfo(runLog).noquote() << QStringLiteral(
                                      "附件 row %1: sex and birth date written anew from its corrected "
                                      "identity number")
                                      .arg(row);
    }
    return found;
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
    return kinded(
        Refusal{QStringLiteral(
                    "名单文件 %1 在生成期间被其他程序修改并保存过。为了保留那些修改,程序没有保存名单,也没有生成证书。"
                    "请关闭其他程序中的名单后重新生成!")
                    .arg(QDir::toNativeSeparators(inputs_.rosterPath))},
        QStringLiteral("changedMeanwhile"));
  }

  Refusal emptyRosterMessage() const {
    return kinded(
        Refusal{
            QStringLiteral("名单文件 %1 的“附件”表中没有学生,文件可能已损坏或是空的。名单没有改动,请检查该文件后重试!")
                .arg(QDir::toNativeSeparators(inputs_.rosterPath))},
        QStringLiteral("noStudents"));
  }

  // Closes the workbook unsaved with a refusal already among the findings.
  Refusal closeWith(const Refusal& found) {
    std::exchange(workbook_, {})->close(false);
    return found;
  }

  // Closes the workbook unsaved. Inspecting, the refusal is one more finding.
  Refusal abort(const Refusal& refusal) {
    std::exchange(workbook_, {})->close(false);
    if (mode_ == Mode::Inspect) found_.push_back(refusal);
    return refusal;
  }

  const Mode mode_;
  const RunInputs& inputs_;
  office::Spreadsheet& spreadsheet_;
  const std::function<void(int)>& classesComing_;
  const TemplatePlaceholders* placeholders_;
  const std::function<Check()> templateRead_;
  const std::function<void(const QStringList&)> fieldNamesRead_;
  RosterSave* const saveBeside_;
  std::unique_ptr<office::Workbook> workbook_;
  Findings found_;
  RosterInspection inspection_;
};

}  // namespace

RosterResult prepareRoster(const RunInputs& inputs, office::Spreadsheet& spreadsheet,
                           const std::function<void(int)>& classesComing, const TemplatePlaceholders* placeholders,
                           const std::function<Check()>& templateRead,
                           const std::function<void(const QStringList&)>& fieldNamesRead, RosterSave* saveBeside) {
  return RosterPhase(RosterPhase::Mode::Prepare, inputs, spreadsheet, classesComing, placeholders, templateRead,
                     fieldNamesRead, saveBeside)
      .run();
}

RosterInspection inspectRoster(const RunInputs& inputs, office::Spreadsheet& spreadsheet,
                               const TemplatePlaceholders* placeholders) {
  const std::function<void(int)> noOne;
  return RosterPhase(RosterPhase::Mode::Inspect, inputs, spreadsheet, noOne, placeholders).inspect();
}

}  // namespace generation
