#include "generation/RunCheck.h"

#include "generation/GenerationRun.h"
#include "generation/InputChecks.h"
#include "generation/RunLog.h"
#include "generation/TemplatePreparation.h"
#include "office/OfficeError.h"

namespace generation {

namespace {

QStringList namingNone(const QStringList& placeholders, const QStringList& fieldNames) {
  QStringList unmatched;
  for (const QString& name : placeholders) {
    if (!fieldNames.contains(name) && !unmatched.contains(name)) unmatched << name;
  }
  return unmatched;
}

void checkFiles(const RunInputs& inputs, office::Engine& engine, RunCheck& check) {
  note(check.findings, checkInputs(inputs, engine.spreadsheet(), OutputFolder::Inspected));
  auto word = engine.startWordProcessor();
  word->setVisible(false);
  office::MainDocument& document = word->newDocument(inputs.templatePath);
  auto placeholders = templatePlaceholders(document, inputs.templatePath);
  const auto* found = std::get_if<TemplatePlaceholders>(&placeholders);
  if (found) {
    check.placeholders = found->names;
  } else {
    check.findings.push_back(std::get<Refusal>(placeholders));
  }
  word->quit();
  const TemplatePlaceholders* matched = found;
  RosterInspection roster = inspectRoster(inputs, engine.spreadsheet(), matched);
  note(check.findings, std::move(roster.findings));
  if (!roster.fieldNames.isEmpty()) check.unmatchedPlaceholders = namingNone(check.placeholders, roster.fieldNames);
  check.classes = std::move(roster.classes);
  check.documents = classDocuments(roster.printed);
}

}  // namespace

RunCheck checkRun(const RunInputs& inputs, office::Engine* engine) {
  qCInfo(runLog).noquote()
      << QStringLiteral("a check: template %1, roster %2").arg(inputs.templatePath, inputs.rosterPath);
  RunCheck check;
  if (auto missing = checkFilesThere(inputs)) {
    check.findings.push_back(*missing);
    return check;
  }
  if (!engine) {
    check.findings.push_back(Refusal(kNoEngineMessage));
    check.failed = true;
    return check;
  }
  try {
    checkFiles(inputs, *engine, check);
  } catch (const office::OfficeError& error) {
    qCWarning(runLog).noquote() << "the check failed:" << error.description() << "\n" << error.details();
    check.findings.push_back({failureMessage(error), false, error.details()});
    check.failed = true;
  }
  return check;
}

}  // namespace generation
