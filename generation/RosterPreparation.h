#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <variant>
#include <vector>

#include "generation/PrintSheet.h"
#include "generation/Refusal.h"
#include "generation/RosterSave.h"
#include "generation/RunInputs.h"
#include "office/Spreadsheet.h"

namespace generation {

struct TemplatePlaceholders;

// The roster half of a run: the workbook opened, prepared on first use, "打印" rebuilt
// and the workbook saved in place. A refused roster is closed unsaved and its message
// returned instead. Engine failures come out as OfficeError, the workbook closed
// unsaved.
// classesComing, if given, hears how many classes are ticked as soon as that is read,
// before the roster is prepared. placeholders, if given, are the template's: a roster
// none of whose headers they name is refused before it is changed.
// For a template read beside the roster: templateRead, if given, is asked once the
// workbook is open, before anything of it is looked at, for the template's refusal;
// placeholders hold once it has answered. fieldNamesRead, if given, hears the headers'
// names once the template's placeholders are found among them.
// saveBeside, if given, is handed the prepared workbook to save while the run goes on;
// the result then comes before the roster is saved.
using RosterResult = std::variant<PrintedSelection, Refusal>;
RosterResult prepareRoster(const RunInputs& inputs, office::Spreadsheet& spreadsheet,
                           const std::function<void(int classes)>& classesComing = {},
                           const TemplatePlaceholders* placeholders = nullptr,
                           const std::function<Check()>& templateRead = {},
                           const std::function<void(const QStringList&)>& fieldNamesRead = {},
                           RosterSave* saveBeside = nullptr);

// One class of "附件" as a run would find it, after the sort.
struct ClassSummary {
  int ordinal = 0;  // 1 for the roster's first class: its document is 01.doc
  QString number;   // the class number of column A, as shown
  int students = 0;
  bool ticked = false;
};

// What a run would find in the roster and do with it, read without saving anything:
// every refusal it would give (one per kind of fault, where a run stops at the first),
// the classes, and the print selection it would make.
struct RosterInspection {
  Findings findings;
  QStringList fieldNames;
  std::vector<ClassSummary> classes;
  PrintedSelection printed;
};

// The roster phase up to its save, on the open workbook in memory alone: the workbook
// is closed unsaved and the file's bytes are as they were.
// placeholders, if given, are the template's, as for prepareRoster.
RosterInspection inspectRoster(const RunInputs& inputs, office::Spreadsheet& spreadsheet,
                               const TemplatePlaceholders* placeholders);

}  // namespace generation
