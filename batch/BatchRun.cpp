#include "batch/BatchRun.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "batch/CheckReport.h"
#include "batch/Interruption.h"
#include "batch/TerminalProgress.h"
#include "generation/ClassMerge.h"
#include "generation/GenerationRun.h"
#include "generation/RunCheck.h"
#include "generation/RunLog.h"
#include "startup/ProgramFiles.h"
#include "office/pdf/Previews.h"

namespace batch {

namespace {

// One folder's line of the summary table.
struct FolderResult {
  QString name;
  int status = kPrinted;
  int documents = 0;
  int records = 0;
  QString message = {};
};

// The gravest first: an interruption, a failure, a refusal, success.
int graver(int a, int b) {
  auto rank = [](int status) { return status == kInterrupted ? 4 : status == kFailed ? 3 : status; };
  return rank(a) >= rank(b) ? a : b;
}

// Columns of Chinese text line up when a wide character counts as two.
int displayWidth(const QString& text) {
  int width = 0;
  for (const QChar c : text) width += c.unicode() >= 0x1100 ? 2 : 1;
  return width;
}

QString padded(const QString& text, int width) {
  return text + QString(std::max(0, width - displayWidth(text)), QLatin1Char(' '));
}

QString firstLine(const QString& text) { return text.section(QLatin1Char('\n'), 0, 0, QString::SectionSkipEmpty); }

class BatchRunner {
 public:
  BatchRunner(const BatchOptions& options, office::Engine* engine, std::FILE* out, std::FILE* err)
      : options_(options), engine_(engine), out_(out), err_(err), numerals_(text::buildDayNumerals()) {}

  int run() {
    if (!options_.each) {
      const FolderResult result = options_.check ? checkFolder(options_.folder, options_.output)
                                                 : runFolder(options_.folder, options_.output, options_.previewFolder);
      if (options_.json) write(out_, QJsonDocument(jsonChecks_.at(0).toObject()).toJson());
      return result.status;
    }
    return runEach();
  }

 private:
  generation::RunInputs inputsFor(const QString& folder, const QString& output) const {
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    return generation::runInputsFor(absolute, output.isEmpty() ? QString() : QFileInfo(output).absoluteFilePath(),
                                    options_.schoolNumber, numerals_, QDate::currentDate());
  }

  FolderResult runFolder(const QString& folder, const QString& output, const QString& previewFolder) {
    generation::RunInputs inputs = inputsFor(folder, output);
    // The previews are drawn from the PDFs: without --pdf they are made in a folder of
    // this program's own (the students' data in them) that goes with the run.
    std::optional<QTemporaryDir> pdfsForPreviews;
    if (options_.pdf) {
      inputs.pdfFolder = inputs.outputFolder;
    } else if (!previewFolder.isEmpty()) {
      pdfsForPreviews.emplace();
      inputs.pdfFolder = pdfsForPreviews->path();
    }
    generation::RunOutcome outcome;
    {
      generation::RunProgress progress;
      const TerminalProgress shownProgress(progress, err_, label());
      outcome = generation::runGeneration(inputs, engine_, &progress);
    }
    FolderResult result{folderName(folder)};
    if (Interruption::requested()) return told(result, kInterrupted, kInterruptedMessage);
    if (outcome.message) {
      tell(*outcome.message);
      result.status = outcome.failed ? kFailed : kRefused;
      result.message = firstLine(outcome.message->text);
      return result;
    }
    if (outcome.documents.empty()) return told(result, kRefused, kNothingTickedMessage);
    for (const auto& document : outcome.documents) result.records += document.records;
    result.documents = static_cast<int>(outcome.documents.size());
    result.message = QStringLiteral("已生成 %1 个文件(%2 人)").arg(result.documents).arg(result.records);
    say(QStringLiteral("%1到 %2").arg(result.message, QDir::toNativeSeparators(inputs.outputFolder)));
    if (!previewFolder.isEmpty()) drawPreviews(inputs.pdfFolder, outcome.documents, previewFolder, result);
    return result;
  }

  void drawPreviews(const QString& pdfFolder, const std::vector<generation::ClassDocument>& documents,
                    const QString& previewFolder, FolderResult& result) {
    for (const auto& document : documents) {
      QString error;
      const QString pdf = generation::documentPath(pdfFolder, document.name, QStringLiteral(".pdf"));
      if (office::pdf::drawFirstRecord(pdf, document.records, previewFolder, document.name, error).isEmpty()) {
        told(result, kFailed, QStringLiteral("证书已生成,但无法画出预览:%1。请检查预览文件夹后重试!").arg(error));
        return;
      }
    }
    say(QStringLiteral("预览图在 %1").arg(QDir::toNativeSeparators(QFileInfo(previewFolder).absoluteFilePath())));
  }

  FolderResult checkFolder(const QString& folder, const QString& output) {
    const generation::RunInputs inputs = inputsFor(folder, output);
    const generation::RunCheck check = generation::checkRun(inputs, engine_);
    FolderResult result{folderName(folder)};
    result.status = check.failed ? kFailed : check.passes() ? kPrinted : kRefused;
    for (const auto& document : check.documents) result.records += document.records;
    result.documents = static_cast<int>(check.documents.size());
    result.message = check.passes() ? QStringLiteral("可以生成")
                                    : QStringLiteral("会被拒绝:%1").arg(firstLine(check.findings.front().text));
    if (options_.json) {
      QJsonObject report = checkJson(inputs, check);
      report.insert(QStringLiteral("folder"), result.name);
      jsonChecks_.append(report);
    } else {
      write(out_, checkText(inputs, check).toUtf8());
    }
    return result;
  }

  int runEach() {
    const QStringList folders = teachersFolders();
    if (folders.isEmpty()) {
      say(QStringLiteral("总文件夹 %1 中没有同时含有 %2 和 %3 的子文件夹。请检查文件夹后重试!")
              .arg(QDir::toNativeSeparators(options_.folder), generation::kTemplateFileName,
                   generation::kRosterFileName));
      return kRefused;
    }
    // One engine for every folder: the instances a class needs stay up for the next.
    if (engine_) engine_->keepInstancesBetweenRuns();
    std::vector<FolderResult> results;
    int status = kPrinted;
    for (const QString& name : folders) {
      current_ = name;
      const QString folder = QDir(options_.folder).filePath(name);
      const QString output = options_.output.isEmpty() ? QString() : QDir(options_.output).filePath(name);
      const QString previews =
          options_.previewFolder.isEmpty() ? QString() : QDir(options_.previewFolder).filePath(name);
      if (options_.check && !options_.json) write(out_, QStringLiteral("== %1 ==\n").arg(name).toUtf8());
      results.push_back(options_.check ? checkFolder(folder, output) : runFolder(folder, output, previews));
      status = graver(status, results.back().status);
      if (status == kInterrupted) break;
    }
    current_.clear();
    if (options_.json) {
      write(out_, QJsonDocument(QJsonObject{{QStringLiteral("folders"), jsonChecks_}}).toJson());
    } else {
      write(out_, summaryTable(results).toUtf8());
    }
    return status;
  }

  // The sub-folders of ROOT that hold a template and a roster, by name.
  QStringList teachersFolders() const {
    QStringList found;
    const QDir root(options_.folder);
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
      const QDir folder(root.filePath(name));
      if (generation::inputFileExists(folder.filePath(generation::kTemplateFileName)) &&
          generation::inputFileExists(folder.filePath(generation::kRosterFileName))) {
        found << name;
      }
    }
    return found;
  }

  QString summaryTable(const std::vector<FolderResult>& results) const {
    int width = displayWidth(QStringLiteral("文件夹"));
    for (const auto& result : results) width = std::max(width, displayWidth(result.name));
    QString table = QStringLiteral("\n%1  %2  %3  %4\n")
                        .arg(padded(QStringLiteral("文件夹"), width), padded(QStringLiteral("结果"), 6),
                             padded(QStringLiteral("文件"), 4), QStringLiteral("人数  说明"));
    for (const auto& result : results) {
      table += QStringLiteral("%1  %2  %3  %4  %5\n")
                   .arg(padded(result.name, width), padded(statusWord(result.status), 6),
                        padded(QString::number(result.documents), 4), padded(QString::number(result.records), 4),
                        result.message);
    }
    return table;
  }

  QString statusWord(int status) const {
    switch (status) {
      case kPrinted:
        return options_.check ? QStringLiteral("通过") : QStringLiteral("已生成");
      case kRefused:
        return options_.check ? QStringLiteral("不通过") : QStringLiteral("被拒绝");
      case kInterrupted:
        return QStringLiteral("已中断");
      default:
        return QStringLiteral("故障");
    }
  }

  QString folderName(const QString& folder) const { return QFileInfo(folder).fileName(); }

  FolderResult& told(FolderResult& result, int status, const QString& message) {
    say(message);
    result.status = status;
    result.message = firstLine(message);
    return result;
  }

  void tell(const generation::Refusal& refusal) {
    say(refusal.text);
    if (!refusal.details.isEmpty()) say(QStringLiteral("详细信息:%1").arg(refusal.details));
  }

  // "[高三1班] " before what is said of one of several folders.
  QString label() const { return current_.isEmpty() ? QString() : QStringLiteral("[%1] ").arg(current_); }

  void say(const QString& text) {
    const QString prefix = label();
    const QString line = QString(text).replace(QStringLiteral("\n\n"), QStringLiteral(" ")).replace('\n', ' ');
    write(err_, QStringLiteral("vellumkit-batch: %1%2\n").arg(prefix, line).toUtf8());
  }

  static void write(std::FILE* to, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
    std::fflush(to);
  }

  inline static const QString kInterruptedMessage =
      QStringLiteral("生成被中断。名单保持原样或已完整整理,没有写了一半的证书文件;请重新运行以生成全部证书。");
  inline static const QString kNothingTickedMessage =
      QStringLiteral("“统计表”中没有勾选任何有学生的班级,没有生成证书。请在“统计表”A列勾选要打印的班级后重试!");

  const BatchOptions& options_;
  office::Engine* engine_;
  std::FILE* out_;
  std::FILE* err_;
  const text::DayNumeralTable numerals_;
  QString current_;
  QJsonArray jsonChecks_;
};

}  // namespace

int runBatch(const BatchOptions& options, office::Engine* engine, std::FILE* out, std::FILE* err) {
  return BatchRunner(options, engine, out, err).run();
}

}  // namespace batch
