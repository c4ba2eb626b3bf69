/*
 * Finds out what a run would do while only reading the teacher's files. checkRun gathers
 * everything in one RunCheck: first whether the files are there, then the template's placeholders
 * and fonts, then the roster, inspected against those placeholders. Only when that gave no finding
 * does it rehearse the run on copies in a temporary folder, where a refusal becomes one more
 * finding. An office failure ends the check but keeps the findings gathered so far.
 */
#include "generation/RunCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "generation/GenerationRun.h"
#include "generation/InputChecks.h"
#include "generation/RunLog.h"
#include "generation/TemplateFonts.h"
#include "generation/TemplatePreparation.h"
#include "office/OfficeError.h"

namespace generation {

namespace {

// With placeholders A, B, B and the single header A the answer is B, once.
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
  // Points into the local variant, so it still holds after quit(); null when the template was
  // refused, and the roster is then inspected without comparing placeholders.
  const auto* found = std::get_if<TemplatePlaceholders>(&placeholders);
  check.fontNotices = templateFontNotices(document);
  if (found) {
    check.placeholders = found->names;
  } else {
    check.findings.push_back(std::get<Refusal>(placeholders));
  }
  word->quit();
  const TemplatePlaceholders* matched = found;
  RosterInspection roster = inspectRoster(inputs, engine.spreadsheet(), matched);
  note(check.findings, std::move(roster.findings));
  // The field names stay empty when the inspection ended early; compared with an empty list, every
  // placeholder would count as unmatched.
  if (!roster.fieldNames.isEmpty()) check.unmatchedPlaceholders = namingNone(check.placeholders, roster.fieldNames);
  check.classes = std::move(roster.classes);
  check.documents = classDocuments(roster.printed);
}

// The read-back of every certificate, as the run makes it: the run itself on copies of
// the template and the roster in a folder of the check's own, which goes with it. What
// the read-back refuses is what the run would.
Check rehearse(const RunInputs& inputs, office::Engine& engine) {
  const QTemporaryDir rehearsal;
  if (!rehearsal.isValid()) return std::nullopt;
  qCInfo(runLog).noquote() << "the check rehearses the run in" << rehearsal.path();
  RunOutcome outcome = runOnCopies(inputs, engine, rehearsal.path());
  return outcome.message;
}

}  // namespace

RunOutcome runOnCopies(const RunInputs& inputs, office::Engine& engine, const QString& folder) {
  // printCutValues is not carried over, so values too long for their boxes are refused, not asked
  // about.
  RunInputs copy = runInputsFor(folder, QDir(folder).filePath(QStringLiteral("out")), inputs.schoolNumber,
                                inputs.dayNumerals, inputs.today);
  // runInputsFor has set the shared backup folder; the copy's backup must not land there.
  copy.backupFolder = QDir(folder).filePath(QStringLiteral("backups"));
  copy.pdfFolder = QDir(folder).filePath(QStringLiteral("pdf"));
  // QFile::copy does not overwrite: a folder already holding either file ends here too.
  if (!QFile::copy(inputs.templatePath, copy.templatePath) || !QFile::copy(inputs.rosterPath, copy.rosterPath) ||
      !QDir().mkpath(copy.outputFolder) || !QDir().mkpath(copy.backupFolder) || !QDir().mkpath(copy.pdfFolder)) {
    return RunOutcome::of(
        kinded(Refusal{QStringLiteral("无法在临时文件夹 %1 中复制证书模板和名单,请检查磁盘空间后重试!")
                           .arg(QDir::toNativeSeparators(folder))},
               QStringLiteral("copyFailed")));
  }
  // The copy takes over the original's permissions, and the run has to save a read-only roster's
  // copy in place.
  QFile(copy.rosterPath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  RunOutcome outcome = runGeneration(copy, &engine);
  if (outcome.message) outcome.message->text.replace(folder, QFileInfo(inputs.templatePath).absolutePath());
  return outcome;
}

RunCheck checkRun(const RunInputs& inputs, office::Engine* engine) {
  qCInfo(runLog).noquote()
      << QStringLiteral("a check: template %1, roster %2").arg(inputs.templatePath, inputs.rosterPath);
  RunCheck check;
  if (auto missing = checkFilesThere(inputs)) {
    check.findings.push_back(*missing);
    return check;
  }
  if (!engine) {
    check.findings.push_back(kinded(Refusal(kNoEngineMessage), QStringLiteral("noOffice")));
    check.failed = true;
    return check;
  }
  try {
    checkFiles(inputs, *engine, check);
    // A run stops at its first refusal, so a rehearsal with a fault already found would add
    // nothing.
    if (check.passes()) note(check.findings, rehearse(inputs, *engine));
  } catch (const office::OfficeError& error) {
    qCWarning(runLog).noquote() << "the check failed:" << error.description() << "\n" << error.details();
    check.findings.push_back(
        kinded(Refusal{failureMessage(error), false, error.details()}, QStringLiteral("officeFailed")));
    check.failed = true;
  }
  return check;
}

}  // namespace generation
