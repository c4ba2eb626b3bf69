#pragma once

#include <QStringList>
#include <vector>

#include "generation/GenerationRun.h"
#include "generation/PrintSheet.h"
#include "generation/Refusal.h"
#include "generation/RosterPreparation.h"
#include "generation/RunInputs.h"
#include "office/Engine.h"

namespace generation {

// What a run on these inputs would do, found without saving or writing anything: the
// roster's bytes stay as they were and no output folder is made.
struct RunCheck {
  // Every refusal the run would give, one per kind of fault, in the order it meets them.
  Findings findings;
  // The office failed, so that the check could not be finished.
  bool failed = false;
  QStringList placeholders;
  // Placeholders of the template that name no header of "附件" and no fixed text: they
  // would stay empty on every certificate.
  QStringList unmatchedPlaceholders;
  // The template's fonts this machine prints in other faces, told as the run tells them.
  QStringList fontNotices;
  std::vector<ClassSummary> classes;
  // What would be written into the output folder: 01.doc and its records, and so on.
  std::vector<ClassDocument> documents;

  bool passes() const { return findings.empty(); }
};

// The run itself on copies of the template and the roster in folder (its outputs there
// too, the PDFs in folder/pdf): the teacher's files are only read. A message names the
// teacher's folder, not the copies'.
RunOutcome runOnCopies(const RunInputs& inputs, office::Engine& engine, const QString& folder);

// The checks of a run, its template and roster phases read but not saved. engine may be
// null when the office could not be started.
RunCheck checkRun(const RunInputs& inputs, office::Engine* engine);

}  // namespace generation
