#include "generation/GenerationRun.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "generation/ClassMerge.h"
#include "generation/ClassProof.h"
#include "generation/InputChecks.h"
#include "generation/Roster.h"
#include "generation/RunLog.h"
#include "generation/TemplateReading.h"
#include "office/OfficeError.h"

namespace generation {

namespace {

// The word-processor half, once the roster is saved: the template prepared as a main
// document, one document per printed class, written once every class is proven to
// print as the template does; else the proof's refusal.
// approved: the documents the proof let be written, whether or not the office then
// failed on another.
// rosterSave: the roster's save, if it is under way; no document is written before it is
// done, and its failure is the run's.
Check produceCertificates(const RunInputs& inputs, TemplateReading& templateSide, const PrintedSelection& printed,
                          const RosterSave& rosterSave, RunProgress* progress, std::vector<ClassDocument>& approved) {
  office::MainDocument& document = templateSide.prepared(printed.fieldNames);
  document.attachDataSource(inputs.rosterPath, roster::kPrintSheet, printed.rows);
  std::optional<ClassProof> proof;
  if (inputs.proveBeforeWriting) proof.emplace(std::move(*templateSide.templatePrint()), document, printed, inputs);
  if (!proof) {
    mergeClasses(document, printed, inputs.outputFolder, inputs.pdfFolder, progress);
    approved = classDocuments(printed);
    return std::nullopt;
  }
  const bool written = mergeClasses(
      document, printed, inputs.outputFolder, inputs.pdfFolder, progress,
      [&](const QStringList& pdfPaths) {
        if (!proof->approve(pdfPaths)) return false;
        try {
          rosterSave.finished();
        } catch (const office::OfficeError&) {
          return false;  // told below
        }
        const auto documents = classDocuments(printed);
        for (qsizetype j = 0; j < pdfPaths.size(); ++j) {
          if (!pdfPaths[j].isEmpty()) approved.push_back(documents.at(static_cast<size_t>(j)));
        }
        return true;
      },
      [&](size_t job, const QString& pdf) { proof->laidOut(job, pdf); });
  rosterSave.finished();
  return written ? std::nullopt : proof->refusal();
}

RunOutcome failing(Refusal message) { return {std::move(message), /*failed=*/true}; }

}  // namespace

bool inputFileExists(const QString& path) {
  const QFileInfo file(path);
  return file.isFile() && !file.isHidden();
}

Check checkFilesThere(const RunInputs& inputs) {
  const bool templateFound = inputFileExists(inputs.templatePath);
  const bool rosterFound = inputFileExists(inputs.rosterPath);
  if (templateFound && rosterFound) return std::nullopt;
  const QString folder = QDir::toNativeSeparators(QFileInfo(inputs.templatePath).absolutePath());
  if (!QFileInfo(folder).isDir()) {
    return kinded(Refusal{QStringLiteral("文件夹 %1 不存在。请选择放有证书模板 %2 和名单 %3 的文件夹后重试!")
                              .arg(folder, kTemplateFileName, kRosterFileName),
                          /*informationIcon=*/true},
                  QStringLiteral("folderMissing"));
  }
  QStringList missing;
  if (!templateFound) missing << QStringLiteral("证书模板 %1").arg(kTemplateFileName);
  if (!rosterFound) missing << QStringLiteral("名单 %1").arg(kRosterFileName);
  return kinded(Refusal{QStringLiteral("在文件夹 %1 中没有找到%2。请把%3放进这个文件夹(文件名要一字不差),"
                                       "或选择放有证书模板和名单的文件夹,然后重试!")
                            .arg(folder, missing.join(QStringLiteral(" 和")),
                                 missing.size() > 1 ? QStringLiteral("它们") : QStringLiteral("它")),
                        /*informationIcon=*/true},
                QStringLiteral("filesMissing"));
}

QString failureMessage(const office::OfficeError& error) {
  return QStringLiteral("运行时错误 '%1':\n\n%2").arg(error.number()).arg(error.description());
}

namespace {

RunOutcome generate(const RunInputs& inputs, office::Engine* engine, RunProgress* progress) {
  if (auto missing = checkFilesThere(inputs)) return RunOutcome::of(*missing);
  if (inputs.outputFolder.isEmpty())
    return RunOutcome::of(kinded(Refusal{kNoOutputFolderMessage}, QStringLiteral("noOutputFolder")));
  // The teacher can mend what these find and press 确定 again: the window stays open.
  if (!engine) {
    RunOutcome outcome = RunOutcome::of(kinded(Refusal(kNoEngineMessage), QStringLiteral("noOffice")));
    outcome.failed = true;
    return outcome;
  }
  if (auto refusal = checkInputs(inputs, engine->spreadsheet())) return RunOutcome::of(*refusal);
  engine->removeLeftoversIn(QFileInfo(QFileInfo(inputs.rosterPath).canonicalFilePath()).absolutePath());
  engine->removeLeftoversIn(inputs.outputFolder);

  // Instances that no word processor took end with the run.
  struct HelpersEnd {
    office::Engine& engine;
    ~HelpersEnd() { engine.classesComing(0); }
  } helpersEnd{*engine};
  // The classes written when the office fails on another: the run tells of them.
  std::vector<ClassDocument> written;
  const QDateTime began = QDateTime::currentDateTime().addMSecs(-1);
  try {
    if (progress) emit progress->advanced(kRosterStep, 0, 1);
    // A template with nothing to merge is refused while the roster is untouched. The
    // word processor ends with the run.
    auto word = engine->startWordProcessor();
    word->setScreenUpdating(false);
    word->setVisible(false);
    // A roster prepared on a further instance leaves the word processor's instance to the
    // template meanwhile; else the template is read before the roster is opened.
    office::Spreadsheet* beside = engine->spreadsheetBeside();
    TemplateReading templateSide(*word, inputs, beside != nullptr);
    if (!beside) {
      if (auto refusal = templateSide.placeholdersRead()) return RunOutcome::of(*refusal);
    }
    // A roster prepared beside is saved there while the certificates are merged and
    // proven on the word processor's instances; without the proof, nothing would wait
    // for its save before the documents take their places.
    RosterSave rosterSave;
    const bool saveBeside = beside && inputs.proveBeforeWriting;
    // The further instances start while the roster is prepared: their start-up then
    // costs the run nothing.
    auto result = prepareRoster(
        inputs, beside ? *beside : engine->spreadsheet(), [&](int classes) { engine->classesComing(classes); },
        &templateSide.placeholders(),
        beside ? std::function<Check()>([&] { return templateSide.placeholdersRead(); }) : std::function<Check()>(),
        [&](const QStringList& names) { templateSide.fieldNamesRead(names); }, saveBeside ? &rosterSave : nullptr);
    if (auto* refusal = std::get_if<Refusal>(&result)) return RunOutcome::of(*refusal);
    const QStringList fontNotices = templateSide.fontNotices();
    const auto& printed = std::get<PrintedSelection>(result);
    qCInfo(runLog).noquote() << QStringLiteral("the roster is prepared: %1 ticked classes, %2 students to print")
                                    .arg(printed.printedClassCount)
                                    .arg(printed.printedRecordCount);
    if (progress) emit progress->advanced(kTemplateStep, 0, 1);
    if (auto refusal = produceCertificates(inputs, templateSide, printed, rosterSave, progress, written)) {
      return RunOutcome::of(*refusal);
    }
    std::vector<PrintedStudent> students = printedStudents(printed, templateSide.prepared(printed.fieldNames));
    word->setVisible(true);
    word->setScreenUpdating(true);
    word->quit();
    qCInfo(runLog).noquote() << QStringLiteral("the certificates are written into %1").arg(inputs.outputFolder);
    return {std::nullopt, false, classDocuments(printed), printed.rosterBackup, fontNotices, std::move(students)};
  } catch (const office::OfficeError& error) {
    qCWarning(runLog).noquote() << "the run failed:" << error.description() << "\n" << error.details();
    RunOutcome outcome =
        failing(kinded(Refusal{failureMessage(error), false, error.details()}, QStringLiteral("officeFailed")));
    // Of the classes let through, those the office then put in place: written since the
    // run began (a document of an earlier run that stayed is older).
    for (const ClassDocument& document : written) {
      const QFileInfo file(documentPath(inputs.outputFolder, document.name));
      if (file.isFile() && file.lastModified() >= began) outcome.documents.push_back(document);
    }
    return outcome;
  } catch (const std::exception& error) {
    qCCritical(runLog) << "the run ended on an internal error:" << error.what();
    return failing(kinded(Refusal{kInternalErrorMessage, false, QString::fromLocal8Bit(error.what())},
                          QStringLiteral("internalError")));
  } catch (...) {
    // Whatever else an engine call lets through ends the run, never the program.
    qCCritical(runLog) << "an unknown exception ended the run";
    return failing(kinded(Refusal{kInternalErrorMessage}, QStringLiteral("internalError")));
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
