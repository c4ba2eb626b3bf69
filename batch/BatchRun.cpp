#include "batch/BatchRun.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "batch/BatchPrint.h"
#include "batch/CheckReport.h"
#include "batch/FolderOrder.h"
#include "batch/Interruption.h"
#include "batch/TerminalProgress.h"
#include "generation/CalibrationSheet.h"
#include "generation/CertificatePrinting.h"
#include "generation/ClassMerge.h"
#include "generation/GenerationRun.h"
#include "generation/RunCheck.h"
#include "generation/RunLog.h"
#include "office/pdf/Previews.h"
#include "startup/ProgramFiles.h"

namespace batch {

namespace {

// A sub-folder of a year group that was not run (its files are not there); its status
// in the summary alone, the program ends with a refusal's.
constexpr int kNotRun = -1;

// One folder's line of the summary table.
struct FolderResult {
  QString name;
  int status = kPrinted;
  int documents = 0;
  int records = 0;
  QString message = {};
  std::vector<generation::ClassDocument> written = {};
  // Of a refusal or failure: its kind and the rows it names.
  QString kind = {};
  std::vector<int> rows = {};
};

// A run's result for scripts: the folder, its status, the message, the documents.
QJsonObject runJson(const FolderResult& result) {
  QJsonArray documents;
  for (const auto& document : result.written) {
    documents.append(QJsonObject{{QStringLiteral("file"), document.name + QStringLiteral(".doc")},
                                 {QStringLiteral("class"), document.classNumber},
                                 {QStringLiteral("students"), document.records}});
  }
  return {{QStringLiteral("folder"), result.name},         {QStringLiteral("status"), result.status},
          {QStringLiteral("message"), result.message},     {QStringLiteral("kind"), result.kind},
          {QStringLiteral("rows"), rowsJson(result.rows)}, {QStringLiteral("students"), result.records},
          {QStringLiteral("documents"), documents}};
}

// The gravest first: an interruption, a failure, a refusal, success.
int graver(int a, int b) {
  // The remaining statuses rank as their own values, so graver(0, 1) gives 1, graver(1, 3) gives 3
  // and graver(3, 130) gives 130.
  auto rank = [](int status) { return status == kInterrupted ? 4 : status == kFailed ? 3 : status; };
  return rank(a) >= rank(b) ? a : b;
}

// Fills up with spaces on the right, by display width: 结果 padded to 6 gets two spaces. Text
// already wider than the column comes back whole, as max() keeps the number of spaces from going
// negative.
QString padded(const QString& text, int width) {
  return text + QString(std::max(0, width - displayWidth(text)), QLatin1Char(' '));
}

// A text on one line as a terminal shows it: its lines joined, and any other control
// character (a NUL from a cell, an escape, a newline in a folder's name) written out as
// \xNN, so that it can neither break a row nor reach the terminal.
QString oneLine(const QString& text) {
  QString line;
  const QString joined = QString(text).replace(QStringLiteral("\n\n"), QStringLiteral(" ")).replace('\n', ' ');
  for (const QChar c : joined) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
      line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      line += c;
    }
  }
  return line;
}

// A sub-folder of a year group, and why it is not run, if it is not.
struct SubFolder {
  QString name;
  QString notRun = {};
};

// What stands in the way of running a teacher's folder: its name, or its two files.
QString whyNotRun(const QDir& folder, const QString& name) {
  // A name that is not UTF-8 reads with replacement characters and opens nothing.
  if (name.contains(QChar(0xFFFD))) {
    return QStringLiteral("文件夹名不是 UTF-8 编码,程序无法打开它。请把这个文件夹改名后重试!");
  }
  QStringList missing;
  for (const QString& file : {generation::kTemplateFileName, generation::kRosterFileName}) {
    if (generation::inputFileExists(folder.filePath(file))) continue;
    // The name in other letters: 毕业证数据.XLS.
    const QStringList otherCase = folder.entryList({file}, QDir::Files);
    if (!otherCase.isEmpty() && otherCase.front() != file) {
      return QStringLiteral("其中的 %1 应改名为 %2(文件名要一字不差,扩展名也是小写)后重试!")
          .arg(otherCase.front(), file);
    }
    missing << file;
  }
  if (missing.isEmpty()) return {};
  return QStringLiteral("其中没有 %1,没有运行。请放入%2后重试!")
      .arg(missing.join(QStringLiteral(" 和 ")),
           missing.size() > 1 ? QStringLiteral("这两个文件") : QStringLiteral("它"));
}

// The class documents (NN.doc, NN.pdf) a folder holds already.
QStringList classDocumentsIn(const QString& folder) {
  static const QRegularExpression classDocument(QStringLiteral("^[0-9]{2,3}\\.(doc|pdf)$"));
  return QDir(folder).entryList(QDir::Files, QDir::Name).filter(classDocument);
}

class BatchRunner {
 public:
  BatchRunner(const BatchOptions& options, const EngineStart& startEngine, std::FILE* out, std::FILE* err)
      : options_(options), startEngine_(startEngine), out_(out), err_(err), numerals_(text::buildDayNumerals()) {}
  ~BatchRunner() { Interruption::watch(nullptr); }
  BatchRunner(const BatchRunner&) = delete;
  BatchRunner& operator=(const BatchRunner&) = delete;

  int run() {
    if (!startOffice()) return Interruption::requested() ? interrupted() : kFailed;
    if (options_.calibration) return calibrate();
    if (!options_.only.isEmpty()) return reprint();
    if (!options_.each) {
      const FolderResult result = options_.check
                                      ? checkFolder(options_.folder, options_.output)
                                      : reportedRun(options_.folder, options_.output, options_.previewFolder);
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

  // A folder's run, and with --json its result among those printed at the end.
  FolderResult reportedRun(const QString& folder, const QString& output, const QString& previewFolder) {
    FolderResult result = runFolder(folder, output, previewFolder);
    if (options_.json) jsonChecks_.append(runJson(result));
    return result;
  }

  FolderResult runFolder(const QString& folder, const QString& output, const QString& previewFolder) {
    generation::RunInputs inputs = inputsFor(folder, output);
    // The previews are drawn from the PDFs, and the printer is sent them: without --pdf
    // they are made in a folder of this program's own (the students' data in them) that
    // goes with the run.
    std::optional<QTemporaryDir> pdfsForPreviews;
    if (options_.pdf) {
      inputs.pdfFolder = inputs.outputFolder;
    } else if (!previewFolder.isEmpty() || options_.print) {
      pdfsForPreviews.emplace();
      inputs.pdfFolder = pdfsForPreviews->path();
    }
    if (options_.allowCut) {
      inputs.printCutValues = [this](const QString& question) {
        tell({QStringLiteral("注意:按 --allow-cut 照样生成。") + question.section(QStringLiteral("\n\n"), 0, 1)});
        return true;
      };
    }
    const QStringList before = classDocumentsIn(inputs.outputFolder);
    generation::RunOutcome outcome;
    {
      generation::RunProgress progress;
      std::optional<TerminalProgress> shownProgress;
      if (!options_.quiet) shownProgress.emplace(progress, err_, label());
      outcome = generation::runGeneration(inputs, engine_.get(), &progress);
    }
    FolderResult result{folderName(folder)};
    if (Interruption::requested()) return told(result, kInterrupted, kInterruptedMessage);
    // What was written, also when the office failed on a class after others were.
    for (const auto& document : outcome.documents) result.records += document.records;
    result.documents = static_cast<int>(outcome.documents.size());
    result.written = outcome.documents;
    if (outcome.message) {
      tell(*outcome.message);
      result.status = outcome.failed ? kFailed : kRefused;
      result.message = oneLine(outcome.message->text);
      result.kind = outcome.message->kind;
      result.rows = outcome.message->rows;
      return result;
    }
    result.message = QStringLiteral("已生成 %1 个文件(%2 人)").arg(result.documents).arg(result.records);
    chat(QStringLiteral("%1到 %2").arg(result.message, QDir::toNativeSeparators(inputs.outputFolder)));
    for (const QString& notice : outcome.notices) say(notice);
    tellOlderDocuments(before, outcome.documents);
    if (!previewFolder.isEmpty()) drawPreviews(inputs.pdfFolder, outcome.documents, previewFolder, result);
    if (options_.print && result.status == kPrinted) {
      const generation::PrintableRun run{inputs.pdfFolder, outcome.documents, outcome.students};
      QStringList documents;
      for (const auto& document : outcome.documents) documents << document.name;
      generation::PrintOrder order;
      order.pages = generation::pagesOfDocuments(run, documents);
      order.title = QStringLiteral("毕业证 %1").arg(documents.join(QLatin1Char(' ')));
      result.status = printer().print(order);
      if (result.status != kPrinted) result.message += QStringLiteral(",但没有打印完");
    }
    return result;
  }

  BatchPrinter printer() {
    if (!printService_) printService_ = office::systemPrintService();
    return BatchPrinter(
        options_, *printService_, [this](const generation::Refusal& refusal) { tell(refusal); },
        [this](const QString& text) { chat(text); });
  }

  // --calibration: the folder's template, its boxes outlined, on the printer.
  int calibrate() {
    const QTemporaryDir work;
    generation::PrintOrder order;
    try {
      order = generation::calibrationOrder(
          *engine_, generation::templatePathIn(QFileInfo(options_.folder).absoluteFilePath()), work.path());
    } catch (const office::OfficeError& error) {
      tell(generation::Refusal{QStringLiteral("无法画出证书模板的校准页:%1").arg(error.description()), false,
                               error.details()});
      return Interruption::requested() ? interrupted() : kFailed;
    }
    return printer().print(order);
  }

  // --only: the run made again on copies, and of it only the certificates asked for,
  // printed or exported; the teacher's roster and documents stay as they are.
  int reprint() {
    const generation::RunInputs inputs = inputsFor(options_.folder, options_.output);
    if (auto missing = generation::checkFilesThere(inputs)) {
      tell(*missing);
      return kRefused;
    }
    const QTemporaryDir copies;
    generation::RunOutcome outcome;
    {
      generation::RunProgress progress;
      std::optional<TerminalProgress> shownProgress;
      if (!options_.quiet) shownProgress.emplace(progress, err_, label());
      outcome = generation::runOnCopies(inputs, *engine_, copies.path());
    }
    if (Interruption::requested()) return interrupted();
    if (outcome.message) {
      tell(*outcome.message);
      return outcome.failed ? kFailed : kRefused;
    }
    const generation::PrintableRun run{QDir(copies.path()).filePath(QStringLiteral("pdf")), outcome.documents,
                                       outcome.students};
    auto chosen = generation::studentsNumbered(run, options_.only);
    if (const auto* refusal = std::get_if<generation::Refusal>(&chosen)) {
      tell(*refusal);
      return kRefused;
    }
    generation::PrintOrder order;
    order.pages = generation::pagesOfStudents(run, std::get<std::vector<generation::PrintedStudent>>(chosen));
    for (const auto& student : std::get<std::vector<generation::PrintedStudent>>(chosen)) {
      order.students << generation::studentNamed(student);
    }
    order.title = QStringLiteral("毕业证 补打 %1 人").arg(order.students.size());
    if (options_.print) return printer().print(order);
    return exportReprint(order);
  }

  int exportReprint(const generation::PrintOrder& order) {
    const QString path = QDir(QFileInfo(options_.output).absoluteFilePath()).filePath(QStringLiteral("补打.pdf"));
    try {
      QDir().mkpath(QFileInfo(path).absolutePath());
      generation::composePrint(order, path);
    } catch (const std::exception& error) {
      tell(
          generation::Refusal{QStringLiteral("无法写入 %1,请检查输出文件夹后重试!").arg(QDir::toNativeSeparators(path)),
                              false, QString::fromLocal8Bit(error.what())});
      return kFailed;
    }
    chat(QStringLiteral("%1 名学生的证书(%2 页)已导出到 %3")
             .arg(order.students.size())
             .arg(order.pages.size())
             .arg(QDir::toNativeSeparators(path)));
    return kPrinted;
  }

  // What stood in the output folder before this run: the documents it wrote again, and
  // those of classes not written this time, which stay there (nothing the run did not
  // write is deleted) but are not this run's.
  void tellOlderDocuments(const QStringList& before, const std::vector<generation::ClassDocument>& written) {
    QStringList replaced;
    QStringList older;
    for (const QString& name : before) {
      const QString document = name.section(QLatin1Char('.'), 0, 0);
      const bool writtenNow =
          std::any_of(written.begin(), written.end(), [&](const auto& d) { return d.name == document; });
      (writtenNow ? replaced : older) << name;
    }
    if (!replaced.isEmpty())
      chat(QStringLiteral("以前生成的 %1 已被这次生成的替换").arg(replaced.join(QStringLiteral("、"))));
    if (!older.isEmpty()) {
      say(QStringLiteral(
              "保存位置中的 %1 是以前生成的,这次没有生成(班级没有勾选或已不在名单中),请不要把它们和这次的证书一起打印")
              .arg(older.join(QStringLiteral("、"))));
    }
  }

  void drawPreviews(const QString& pdfFolder, const std::vector<generation::ClassDocument>& documents,
                    const QString& previewFolder, FolderResult& result) {
    // Drawing takes a while for many classes: the line says which one is drawn.
    generation::RunProgress progress;
    std::optional<TerminalProgress> shownProgress;
    if (!options_.quiet) shownProgress.emplace(progress, err_, label());
    const int total = static_cast<int>(documents.size());
    for (int drawn = 0; drawn < total; ++drawn) {
      const auto& document = documents[static_cast<size_t>(drawn)];
      emit progress.advanced(QStringLiteral("正在画 %1.doc 的预览……").arg(document.name), drawn, total);
      if (Interruption::requested()) {
        told(result, kInterrupted, kInterruptedMessage);
        return;
      }
      QString error;
      const QString pdf = generation::documentPath(pdfFolder, document.name, QStringLiteral(".pdf"));
      if (office::pdf::drawFirstRecord(pdf, document.records, previewFolder, document.name, error).isEmpty()) {
        told(result, kFailed, QStringLiteral("证书已生成,但无法画出预览:%1。请检查预览文件夹后重试!").arg(error));
        return;
      }
    }
    emit progress.advanced(QStringLiteral("预览已画好"), total, total);
    shownProgress.reset();
    chat(QStringLiteral("预览图在 %1").arg(QDir::toNativeSeparators(QFileInfo(previewFolder).absoluteFilePath())));
  }

  FolderResult checkFolder(const QString& folder, const QString& output) {
    const generation::RunInputs inputs = inputsFor(folder, output);
    const generation::RunCheck check = generation::checkRun(inputs, engine_.get());
    FolderResult result{folderName(folder)};
    // A check the signal cut short found what the ended office left: nothing to tell.
    if (Interruption::requested()) return told(result, kInterrupted, kInterruptedMessage);
    result.status = check.failed ? kFailed : check.passes() ? kPrinted : kRefused;
    for (const auto& document : check.documents) result.records += document.records;
    result.documents = static_cast<int>(check.documents.size());
    result.message = check.passes() ? QStringLiteral("可以生成")
                                    : QStringLiteral("会被拒绝:%1").arg(oneLine(check.findings.front().text));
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
    const std::vector<SubFolder> folders = subFolders();
    if (folders.empty()) {
      say(QStringLiteral("总文件夹 %1 中没有子文件夹。请检查文件夹后重试!")
              .arg(QDir::toNativeSeparators(options_.folder)));
      return kRefused;
    }
    // One engine for every folder: the instances a class needs stay up for the next.
    engine_->keepInstancesBetweenRuns();
    std::vector<FolderResult> results;
    int status = kPrinted;
    for (const SubFolder& sub : folders) {
      if (Interruption::requested()) break;
      current_ = sub.name;
      if (!sub.notRun.isEmpty()) {
        FolderResult skipped{sub.name};
        results.push_back(told(skipped, kNotRun, sub.notRun));
        if (options_.json) {
          jsonChecks_.append(QJsonObject{{QStringLiteral("folder"), sub.name},
                                         {QStringLiteral("status"), QStringLiteral("not-run")},
                                         {QStringLiteral("reason"), sub.notRun}});
        }
        status = graver(status, kRefused);
        continue;
      }
      const QString folder = QDir(options_.folder).filePath(sub.name);
      const QString output = options_.output.isEmpty() ? QString() : QDir(options_.output).filePath(sub.name);
      const QString previews =
          options_.previewFolder.isEmpty() ? QString() : QDir(options_.previewFolder).filePath(sub.name);
      if (options_.check && !options_.json) write(out_, QStringLiteral("== %1 ==\n").arg(oneLine(sub.name)).toUtf8());
      results.push_back(options_.check ? checkFolder(folder, output) : reportedRun(folder, output, previews));
      status = graver(status, results.back().status);
      if (status == kInterrupted) break;
      // The office the folder failed on may be dead or stuck: the next folder gets a new
      // one, and fails alone if that does not start.
      if (results.back().status == kFailed && !startOffice()) break;
    }
    if (Interruption::requested()) status = kInterrupted;
    current_.clear();
    if (options_.json) {
      write(out_, QJsonDocument(QJsonObject{{QStringLiteral("folders"), jsonChecks_}}).toJson());
    } else {
      write(out_, summaryTable(results).toUtf8());
    }
    return status;
  }

  // Every sub-folder of ROOT, in the order people read their names, each with why it
  // is not run where it cannot be: none is left out without a word.
  std::vector<SubFolder> subFolders() const {
    const QDir root(options_.folder);
    std::vector<SubFolder> folders;
    for (const QString& name : subFolderNames(root))
      folders.push_back({name, whyNotRun(QDir(root.filePath(name)), name)});
    return folders;
  }

  // The names of a folder's sub-folders, read from the system as they are: Qt's listing
  // leaves out a name that is not UTF-8, which would go unsaid.
  static QStringList subFolderNames(const QDir& root) {
    QStringList names;
    DIR* listing = ::opendir(QFile::encodeName(root.absolutePath()).constData());
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing)) {
      const QByteArray raw(entry->d_name);
      if (raw == "." || raw == "..") continue;
      struct stat info {};
      const QByteArray path = QFile::encodeName(root.absolutePath()) + '/' + raw;
      if (::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
      const QString name = QFile::decodeName(raw);
      names << (QFile::encodeName(name) == raw ? name : QString(name).append(QChar(0xFFFD)));
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end(), readsBefore);
    return names;
  }

  QString summaryTable(const std::vector<FolderResult>& results) const {
    int width = displayWidth(QStringLiteral("文件夹"));
    for (const auto& result : results) width = std::max(width, displayWidth(oneLine(result.name)));
    QString table = QStringLiteral("\n%1  %2  %3  %4\n")
                        .arg(padded(QStringLiteral("文件夹"), width), padded(QStringLiteral("结果"), 6),
                             padded(QStringLiteral("文件"), 4), QStringLiteral("人数  说明"));
    for (const auto& result : results) {
      table += QStringLiteral("%1  %2  %3  %4  %5\n")
                   .arg(padded(oneLine(result.name), width), padded(statusWord(result.status), 6),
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
      case kNotRun:
        return QStringLiteral("未运行");
      default:
        return QStringLiteral("故障");
    }
  }

  QString folderName(const QString& folder) const { return QFileInfo(folder).fileName(); }

  // A new engine in place of the one before, if any, which ends first; signals end the
  // new one's offices.
  bool startOffice() {
    Interruption::watch(nullptr);
    engine_.reset();
    engine_ = startEngine_();
    Interruption::watch(engine_.get());
    // A signal while the office started: it is not used.
    if (Interruption::requested()) engine_.reset();
    if (engine_ && options_.each) engine_->keepInstancesBetweenRuns();
    return engine_ != nullptr;
  }

  int interrupted() {
    say(kInterruptedMessage);
    return kInterrupted;
  }

  FolderResult& told(FolderResult& result, int status, const QString& message) {
    say(message);
    result.status = status;
    result.message = oneLine(message);
    return result;
  }

  void tell(const generation::Refusal& refusal) {
    say(refusal.text);
    if (!refusal.details.isEmpty()) say(QStringLiteral("详细信息:%1").arg(refusal.details));
  }

  // "[高三1班] " before what is said of one of several folders.
  QString label() const { return current_.isEmpty() ? QString() : QStringLiteral("[%1] ").arg(oneLine(current_)); }

  void say(const QString& text) {
    write(err_, QStringLiteral("vellumkit-batch: %1%2\n").arg(label(), oneLine(text)).toUtf8());
  }

  // What went as it should: not said with --quiet.
  void chat(const QString& text) {
    if (!options_.quiet) say(text);
  }

  static void write(std::FILE* to, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
    // Flushed after each write, so that out and err appear in the order written when both go to
    // the same place.
    std::fflush(to);
  }

  inline static const QString kInterruptedMessage =
      QStringLiteral("生成被中断。名单保持原样或已完整整理,没有写了一半的证书文件;请重新运行以生成全部证书。");

  const BatchOptions& options_;
  const EngineStart& startEngine_;
  std::shared_ptr<office::Engine> engine_;
  std::unique_ptr<office::PrintService> printService_;
  std::FILE* out_;
  std::FILE* err_;
  const text::DayNumeralTable numerals_;
  QString current_;
  QJsonArray jsonChecks_;  // the checks, or with --json the runs
};

}  // namespace

int runBatch(const BatchOptions& options, const EngineStart& startEngine, std::FILE* out, std::FILE* err) {
  return BatchRunner(options, startEngine, out, err).run();
}

}  // namespace batch
