// Times runs phase by phase, and prints the figures; it asserts nothing.
//
//   vellumkit_bench                       start-up (to the main window, and the office alone), 3 classes,
//                                         20 classes of 50 on 1, 2, 4 and 8 instances
//   vellumkit_bench --classes 20 --students 50 --instances 4 --repeats 3 [--ticked 3]
//   vellumkit_bench --single 400          one class of 400 (with --proof: with and without the read-back)
//   vellumkit_bench --growth              how the cost grows, from 1 class of 30 to 1 of 1000
//   vellumkit_bench --peer SCRIPT         the whole run beside another implementation's, a python-uno
//                                         script called as SCRIPT CASE-FOLDER OUTPUT-FOLDER (or the
//                                         script VELLUMKIT_PEER_SCRIPT names, with --peer=)
//   vellumkit_bench --batch               20 classes of 50 through vellumkit-batch: its run beside the
//                                         window's, with --pdf, and --check
//   vellumkit_bench --targets all|3000 [--peer SCRIPT] [--second-peer SCRIPT]
//                                         every speed target's figure beside the peers' (one class of 3000
//                                         only with 3000); the straightforward peer is VELLUMKIT_PEER_SCRIPT's
//   vellumkit_bench --print               20 classes of 50 printed on a CUPS queue of the benchmark's own
//                                         (cupsd, as the tests start it): from 打印 to the job's acceptance
//                                         and to its end, beside the run, and two students reprinted

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "batch/BatchRun.h"
#include "generation/CertificatePrinting.h"
#include "generation/GenerationRun.h"
#include "generation/OfficeWarmUp.h"
#include "generation/Roster.h"
#include "generation/RunInputs.h"
#include "office/EngineLoader.h"
#include "office/libreoffice/LoEngine.h"
#include "office/libreoffice/LoSpreadsheet.h"
#include "office/libreoffice/SafeStore.h"
#include "tests/support/PrintQueues.h"
#include "tests/support/Rosters.h"
#include "tests/support/TestEngine.h"
#include "tests/support/Workspace.h"

using namespace testsupport;

namespace {

struct Phases {
  double roster = 0, word = 0, merge = 0;
  double total() const { return roster + word + merge; }
};

double seconds(QElapsedTimer& timer) { return static_cast<double>(timer.restart()) / 1000.0; }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// A memory figure of a process's status, in MB: VmHWM, its highest resident memory;
// RssAnon, what it holds now that no other process shares (its libraries' and fonts'
// pages, shared by every office, count in each one's resident memory).
double statusMegabytes(qint64 pid, const QString& field) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const auto match =
      QRegularExpression(field + QStringLiteral(":\\s+(\\d+)")).match(QString::fromLatin1(status.readAll()));
  return match.captured(1).toDouble() / 1024;
}

QString peakMemory() {
  QStringList peaks;
  double summed = 0;
  double unshared = 0;
  for (qint64 pid : officeProcessIdsOf(getpid())) {
    const double peak = statusMegabytes(pid, QStringLiteral("VmHWM"));
    peaks << QString::number(peak, 'f', 0);
    summed += peak;
    unshared += statusMegabytes(pid, QStringLiteral("RssAnon"));
  }
  return QStringLiteral("program %1 MB, offices %2 MB (summed %3 MB; unshared now %4 MB)")
      .arg(statusMegabytes(getpid(), QStringLiteral("VmHWM")), 0, 'f', 0)
      .arg(peaks.join(QStringLiteral(" / ")))
      .arg(summed, 0, 'f', 0)
      .arg(unshared, 0, 'f', 0);
}

struct Case {
  QString title;
  std::vector<int> classSizes;
};

// A folder with the sample template and a roster of the given classes, the first
// ticked ones ticked (all, unless fewer are given).
QString prepareCase(const Workspace& workspace, const Case& c, int ticked = -1) {
  QFile::copy(QCoreApplication::applicationDirPath() + "/毕业证.dot", workspace.path("毕业证.dot"));
  std::vector<office::CellValue> ticks(c.classSizes.size(), tick);
  if (ticked >= 0) std::fill(ticks.begin() + ticked, ticks.end(), office::CellValue{});
  workspace.writeWorkbook("pristine.xls", rosterBook(classesOfSizes(c.classSizes), ticks));
  return workspace.root();
}

// A fresh copy of the case's roster and an empty output folder, for the next run.
generation::RunInputs freshRun(const QString& folder) {
  const generation::RunInputs inputs = runInputs(folder);
  QFile::remove(inputs.rosterPath);
  QFile::copy(folder + "/pristine.xls", inputs.rosterPath);
  QDir(inputs.outputFolder).removeRecursively();
  return inputs;
}

// One run as the 确定 button makes it, on at most the given number of instances, its
// phases told apart by the run's own progress steps: the roster, the template, the
// documents.
Phases runOnce(const QString& folder, int instances, QString* memory, bool proved = true) {
  generation::RunInputs inputs = freshRun(folder);
  inputs.proveBeforeWriting = proved;
  QDir().mkpath(inputs.outputFolder);
  linkedEngine().setInstanceLimit(instances);
  Phases phases;
  QElapsedTimer timer;
  generation::RunProgress progress;
  QObject::connect(&progress, &generation::RunProgress::advanced, [&](const QString& step, int done, int) {
    if (step == generation::kRosterStep) {
      timer.start();
    } else if (step == generation::kTemplateStep) {
      phases.roster = seconds(timer);
    } else if (done >= 1) {
      if (phases.word == 0) phases.word = seconds(timer);
      // Read while the further instances live: they end with the run.
      *memory = peakMemory();
    }
  });
  const auto outcome = generation::runGeneration(inputs, sharedEngine(), &progress);
  phases.merge = seconds(timer);
  if (outcome.message) std::printf("the run said: %s\n", qPrintable(outcome.message->text));
  return phases;
}

void measure(const Case& c, const std::vector<int>& instanceCounts, int repeats, int ticked = -1) {
  Workspace workspace;
  const QString folder = prepareCase(workspace, c, ticked);
  int records = 0;
  for (int size : c.classSizes) records += size;
  std::printf("%s: %d records in %zu classes\n", qPrintable(c.title), records, c.classSizes.size());
  std::printf("  %-9s %8s %8s %8s %8s %9s %9s %8s  %s\n", "instances", "roster", "word", "merge", "total", "records/s",
              "ms/record", "speed-up", "peak memory");
  double single = 0;
  for (int instances : instanceCounts) {
    std::vector<double> roster, word, merge, total;
    QString memory;
    for (int r = 0; r < repeats; ++r) {
      const Phases phases = runOnce(folder, instances, &memory);
      roster.push_back(phases.roster);
      word.push_back(phases.word);
      merge.push_back(phases.merge);
      total.push_back(phases.total());
    }
    const double mergeTime = median(merge);
    if (instances == 1) single = mergeTime;
    std::printf("  %-9d %7.2fs %7.2fs %7.2fs %7.2fs %9.0f %9.2f %8s  %s\n", instances, median(roster), median(word),
                mergeTime, median(total), records / mergeTime, 1000 * mergeTime / records,
                single > 0 ? qPrintable(QString::number(single / mergeTime, 'f', 2) + "x") : "-", qPrintable(memory));
  }
}

// The office warmed up as the main window has it warmed while the teacher picks her
// folders, on copies of a template and roster like the samples: figures "after 确定".
void warmUpAsTheWindowDoes() {
  Workspace workspace;
  const QString folder = prepareCase(workspace, {"samples", {30}});
  QFile::copy(folder + "/pristine.xls", generation::rosterPathIn(folder));
  generation::warmUpOffice(*sharedEngine(), folder);
  // The teacher takes some seconds to pick her folders: the instances started ahead are
  // up and warm by her first 确定.
  QElapsedTimer picking;
  picking.start();
  while (!sharedEngine()->spreadsheetBeside() && picking.elapsed() < 30000) QThread::msleep(20);
}

// What reading back every certificate before writing any costs: the whole run with it
// and without it, on a teacher's class of 45 and on 20 classes of 50.
void proofCost(int repeats, int single) {
  warmUpAsTheWindowDoes();
  std::vector<Case> cases{{"a class of 45", {45}}, {"20 classes of 50", std::vector<int>(20, 50)}};
  if (single > 0) cases = {{QStringLiteral("one class of %1").arg(single), {single}}};
  for (const Case& c : cases) {
    Workspace workspace;
    const QString folder = prepareCase(workspace, c);
    // As the program runs it: the engine chooses the instances within its own limit.
    std::vector<double> with, without;
    QString memory;
    for (int r = 0; r < repeats; ++r) {
      without.push_back(runOnce(folder, office::lo::kMaxInstances, &memory, false).total());
      with.push_back(runOnce(folder, office::lo::kMaxInstances, &memory, true).total());
    }
    std::printf("%s as the program runs it: %.2fs without the read-back, %.2fs with it (%.2fx), medians of %d\n",
                qPrintable(c.title), median(without), median(with), median(with) / median(without), repeats);
  }
}

// The same 20 classes of 50 run as 确定 runs them and as vellumkit-batch runs them, on
// the same engine and instances; then with --pdf, and checked. Each figure is the whole
// call, from the inputs to the last file written.
void throughTheBatchProgram(int repeats) {
  Workspace workspace;
  const QString folder = prepareCase(workspace, {"20 classes of 50", std::vector<int>(20, 50)});
  // The batch program's backups go where a user's would: here, into the workspace.
  qputenv("XDG_DATA_HOME", workspace.path("data").toUtf8());
  linkedEngine().setInstanceLimit(office::lo::kMaxInstances);
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  auto timedOnce = [&](const std::function<void()>& call) {
    freshRun(folder);
    QElapsedTimer timer;
    timer.start();
    call();
    return seconds(timer);
  };
  auto batchCall = [&](bool pdf, bool check) {
    batch::BatchOptions options;
    options.folder = folder;
    options.output = folder + "/out";
    options.schoolNumber = generation::kDefaultSchoolNumber;
    options.pdf = pdf;
    options.check = check;
    // The warm engine of the benchmark, lent: the runner does not end it.
    const batch::EngineStart lent = [] {
      return std::shared_ptr<office::Engine>(sharedEngine(), [](office::Engine*) {});
    };
    const int status = batch::runBatch(options, lent, nowhere, nowhere);
    if (status != batch::kPrinted) std::printf("the batch program ended with %d\n", status);
  };
  // One run first, not timed: the instances and the caches warm for every figure alike.
  freshRun(folder);
  batchCall(false, false);
  auto windowRun = [&] {
    QDir().mkpath(folder + "/out");
    const auto outcome = generation::runGeneration(runInputs(folder), sharedEngine());
    if (outcome.message) std::printf("the run said: %s\n", qPrintable(outcome.message->text));
  };
  // The four calls take turns, so that a drift of the machine weighs on each alike.
  std::vector<double> windowTimes, plainTimes, pdfTimes, checkTimes;
  for (int r = 0; r < repeats; ++r) {
    windowTimes.push_back(timedOnce(windowRun));
    plainTimes.push_back(timedOnce([&] { batchCall(false, false); }));
    pdfTimes.push_back(timedOnce([&] { batchCall(true, false); }));
    checkTimes.push_back(timedOnce([&] { batchCall(false, true); }));
  }
  const double window = median(windowTimes), plain = median(plainTimes), pdf = median(pdfTimes),
               check = median(checkTimes);
  std::fclose(nowhere);
  std::printf("20 classes of 50 (1000 records) on up to %d instances, medians of %d\n", office::lo::kMaxInstances,
              repeats);
  std::printf("  %-34s %7.2fs\n", "run as the window runs it", window);
  std::printf("  %-34s %7.2fs  %+.1f%% of the window's\n", "vellumkit-batch FOLDER OUTPUT", plain,
              100.0 * (plain - window) / window);
  std::printf("  %-34s %7.2fs  %.2fx the plain batch run\n", "vellumkit-batch --pdf", pdf, pdf / plain);
  std::printf("  %-34s %7.2fs  (the office already up)\n", "vellumkit-batch --check", check);
}

// The program launched as the menu starts it, offscreen, until its main window has
// found its folder: what a teacher waits for. Ended by SIGTERM, as a desktop ends it.
double launchToMainWindow() {
  Workspace workspace;
  QProcess program;
  auto environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("HOME"), workspace.root());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), workspace.root());
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::SeparateChannels);
  program.setReadChannel(QProcess::StandardError);
  QElapsedTimer timer;
  timer.start();
  program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vellumkit"), {});
  QByteArray said;
  while (!said.contains("looked for in") && program.state() != QProcess::NotRunning && timer.elapsed() < 60000) {
    program.waitForReadyRead(100);
    said += program.readAllStandardError();
  }
  const double seconds = timer.elapsed() / 1000.0;
  program.terminate();
  if (!program.waitForFinished(10000)) program.kill();
  return said.contains("looked for in") ? seconds : -1;
}

void startUp(int repeats) {
  std::vector<double> launches;
  for (int r = 0; r < repeats; ++r) launches.push_back(launchToMainWindow());
  if (std::find(launches.begin(), launches.end(), -1) != launches.end()) {
    std::printf("start-up: the program did not show its main window\n");
  } else {
    std::printf("start-up: launch to main window %.2f s (median of %d)\n", median(launches), repeats);
  }
  QElapsedTimer timer;
  timer.start();
  auto started = office::startEngine(QCoreApplication::applicationDirPath() + "/libvellumkit_libreoffice.so");
  std::printf("start-up: the office module loaded and its office usable in %.2f s%s\n", timer.elapsed() / 1000.0,
              started.engine ? "" : qPrintable(" (failed: " + started.error + ")"));
}

// A peer's whole run on a copy of the case's template and roster: its seconds, as it
// prints them ("total: 41.8 s"), or -1 with what it said.
double peerSeconds(const QString& peerScript, const QString& folder) {
  Workspace peerCase;
  QFile::copy(folder + "/毕业证.dot", peerCase.path("毕业证.dot"));
  QFile::copy(folder + "/pristine.xls", peerCase.path("毕业证数据.xls"));
  QProcess peer;
  peer.start(QStringLiteral("/usr/bin/python3"), {peerScript, peerCase.root(), peerCase.path("out")});
  peer.waitForFinished(-1);
  const QString output = QString::fromUtf8(peer.readAllStandardOutput());
  const auto match =
      QRegularExpression(QStringLiteral("^total: ([\\d.]+) s$"), QRegularExpression::MultilineOption).match(output);
  if (!match.hasMatch()) {
    std::printf("the peer %s did not run:\n%s%s\n", qPrintable(peerScript), qPrintable(output),
                qPrintable(QString::fromUtf8(peer.readAllStandardError())));
    return -1;
  }
  return match.captured(1).toDouble();
}

// The whole run after 确定, ours and the straightforward implementation's, on the same
// roster in the same run.
void againstPeer(const QString& peerScript) {
  Workspace workspace;
  const Case c{"20 classes of 50", std::vector<int>(20, 50)};
  const QString folder = prepareCase(workspace, c);
  const generation::RunInputs inputs = runInputs(folder);
  QFile::copy(folder + "/pristine.xls", inputs.rosterPath);
  QElapsedTimer timer;
  timer.start();
  const auto outcome = generation::runGeneration(inputs, sharedEngine());
  const double ours = timer.elapsed() / 1000.0;
  if (outcome.message) std::printf("our run said: %s\n", qPrintable(outcome.message->text));
  const double theirs = peerSeconds(peerScript, folder);
  if (theirs < 0) return;
  std::printf(
      "whole run after 确定, 20 x 50: ours %.2f s, the straightforward implementation %.2f s, ratio %.3f (1/%.0f)\n",
      ours, theirs, ours / theirs, theirs / ours);
}

// Every target of the run's speed, each figure beside its target and, where a peer is
// given, beside the peer's: the straightforward implementation and a second (competent)
// one, python-uno scripts called as SCRIPT CASE OUTPUT.
void targets(const QString& peer, const QString& secondPeer, int repeats, bool withThreeThousand) {
  warmUpAsTheWindowDoes();
  const auto medianRun = [&](const Case& c, int ticked, QString* memory) {
    Workspace workspace;
    const QString folder = prepareCase(workspace, c, ticked);
    // As the program runs it: the engine chooses the instances within its own limit.
    std::vector<double> totals;
    QString peak;
    for (int r = 0; r < repeats; ++r) totals.push_back(runOnce(folder, office::lo::kMaxInstances, &peak).total());
    if (memory) *memory = peak;
    return median(totals);
  };
  std::printf("targets, medians of %d, the read-back included:\n", repeats);
  std::printf("  a class of 45 after 确定: %.2f s (target <= 0.35 s)\n", medianRun({"45", {45}}, -1, nullptr));

  QString memory;
  const double ours = medianRun({"20 x 50", std::vector<int>(20, 50)}, -1, &memory);
  QString beside;
  for (const auto& [name, script] :
       {std::pair{"the straightforward implementation", peer}, std::pair{"the competent peer", secondPeer}}) {
    if (script.isEmpty()) {
      beside += QStringLiteral("; %1 not given").arg(QString::fromUtf8(name));
      continue;
    }
    Workspace workspace;
    const double theirs = peerSeconds(script, prepareCase(workspace, {"20 x 50", std::vector<int>(20, 50)}));
    if (theirs > 0)
      beside += QStringLiteral("; %1 %2 s (ours 1/%3)")
                    .arg(QString::fromUtf8(name))
                    .arg(theirs, 0, 'f', 2)
                    .arg(theirs / ours, 0, 'f', 1);
  }
  std::printf("  20 x 50: ours %.2f s%s (target: 1/5 of the competent peer's or less)\n", ours, qPrintable(beside));
  std::printf("  memory on 20 x 50: %s (target: 1.22 GB summed or less)\n", qPrintable(memory));
  const double sixty = medianRun({"60 x 50", std::vector<int>(60, 50)}, 3, nullptr);
  std::printf("  60 x 50 with 3 ticked: %.2f s (target <= 0.6 s)\n", sixty);
  std::printf("  one class of 1000: %.2f s (target <= 3 s)\n", medianRun({"1000", {1000}}, -1, nullptr));
  if (!withThreeThousand) {
    std::printf("  one class of 3000: not run (--targets 3000 runs it)\n");
    return;
  }
  const double all = medianRun({"60 x 50", std::vector<int>(60, 50)}, -1, nullptr);
  const double single = medianRun({"3000", {3000}}, -1, nullptr);
  std::printf(
      "  one class of 3000: %.2f s, %.1f ms a record against %.1f ms for 60 classes of 50 (%.2fx; target "
      "<= 1.3x)\n",
      single, single / 3, all / 3, single / all);
}

// Our save of a workbook, its fonts kept first, beside a plain store of the same file
// by the engine: a formatted roster of 1000 students (宋体 everywhere, every other
// student's row shaded) and a real Excel workbook of 40 sheets.
void saveAgainstPlainStore() {
  Workspace workspace;
  auto book = rosterBook(classesOfSizes(std::vector<int>(20, 50)), std::vector<office::CellValue>(20, tick));
  for (auto& sheet : book) {
    sheet.font = QStringLiteral("宋体");
    if (sheet.name != generation::roster::kStudentSheet) continue;
    for (int row = 2; row <= static_cast<int>(sheet.rows.size()); row += 2) {
      for (int column = 1; column <= static_cast<int>(sheet.rows.front().size()); ++column) {
        sheet.shadedCells.emplace_back(row, column);
      }
    }
  }
  const std::vector<std::pair<const char*, QString>> workbooks{
      {"formatted roster of 1000 students", workspace.writeWorkbook(QStringLiteral("formatted.xls"), book)},
      {"real Excel workbook of 40 sheets", workspace.copyRealFile("excel-traditional-chinese-40-sheets.xls")},
  };
  const auto& instance = linkedEngine().instance();
  for (const auto& [title, path] : workbooks) {
    const QString ours = workspace.path(QStringLiteral("ours.xls"));
    const QString plain = workspace.path(QStringLiteral("plain.xls"));
    QFile::remove(ours);
    QFile::remove(plain);
    QFile::copy(path, ours);
    QFile::copy(path, plain);
    QElapsedTimer timer;
    {
      const office::lo::LoadedDocument document = instance.load(ours);
      timer.start();
      office::lo::saveWorkbook(instance, document.get(), ours);
    }
    const double saved = seconds(timer);
    {
      const office::lo::LoadedDocument document = instance.load(plain);
      timer.start();
      office::lo::storeReplacing(instance, document.get(), plain, office::lo::loadFilterOf(instance, document.get()),
                                 office::lo::bounds::kOpenOrSave);
    }
    const double stored = seconds(timer);
    std::printf("%s: our save %.2f s, a plain store %.2f s, the fonts kept in %.2f s (%.0f%% of the store)\n", title,
                saved, stored, saved - stored, 100 * (saved - stored) / stored);
  }
}

// The print dialog's 打印 on a run's documents: the pages composed at an offset and sent,
// timed to the service's acceptance of the job (its id) and to the job's end, on a
// queue whose device keeps the PDF it is sent.
void printCost(int repeats) {
  PrintQueues queues;
  if (!queues.started()) {
    std::printf("no CUPS service: %s\n", qPrintable(queues.error()));
    return;
  }
  queues.addQueue(QStringLiteral("forms"));
  Workspace workspace;
  const QString folder = prepareCase(workspace, {"20 x 50", std::vector<int>(20, 50)});
  const auto service = office::systemPrintService();
  std::vector<double> runs, accepted, ended, reprinted;
  for (int r = 0; r < repeats; ++r) {
    generation::RunInputs inputs = freshRun(folder);
    inputs.pdfFolder = workspace.path(QStringLiteral("pdf"));
    QDir(inputs.pdfFolder).removeRecursively();
    QDir().mkpath(inputs.outputFolder);
    QDir().mkpath(inputs.pdfFolder);
    QElapsedTimer timer;
    timer.start();
    const auto outcome = generation::runGeneration(inputs, sharedEngine());
    runs.push_back(seconds(timer));
    if (outcome.message) std::printf("the run said: %s\n", qPrintable(outcome.message->text));
    const generation::PrintableRun run{inputs.pdfFolder, outcome.documents, outcome.students};
    QStringList documents;
    for (const auto& document : outcome.documents) documents << document.name;
    const auto print = [&](generation::PrintOrder order, std::vector<double>* toEnd) {
      order.printer = QStringLiteral("forms");
      order.offset = {15, -5};
      timer.restart();
      const auto sent = generation::sendToPrinter(*service, order, workspace.root());
      const double acceptance = seconds(timer);
      if (const auto* refusal = std::get_if<generation::Refusal>(&sent))
        std::printf("refused: %s\n", qPrintable(refusal->text));
      if (const auto* job = std::get_if<generation::SentJob>(&sent)) generation::followJob(*service, *job, {});
      if (toEnd) toEnd->push_back(acceptance + seconds(timer));
      return acceptance;
    };
    generation::PrintOrder all;
    all.pages = generation::pagesOfDocuments(run, documents);
    accepted.push_back(print(all, &ended));
    generation::PrintOrder two;
    two.pages = generation::pagesOfStudents(run, {run.students.at(7), run.students.at(512)});
    reprinted.push_back(print(two, nullptr));
  }
  std::printf(
      "printing 20 x 50 (1000 pages) at an offset, medians of %d: the run %.2f s; from 打印 to the job's "
      "acceptance %.2f s (%.0f%% of the run), to its end %.2f s; two students reprinted: accepted in %.3f s\n",
      repeats, median(runs), median(accepted), 100 * median(accepted) / median(runs), median(ended), median(reprinted));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  setvbuf(stdout, nullptr, _IONBF, 0);
  QCommandLineParser options;
  options.addHelpOption();
  const QCommandLineOption classes("classes", "number of classes", "N");
  const QCommandLineOption students("students", "students per class", "M", "50");
  const QCommandLineOption single("single", "one class of N", "N");
  const QCommandLineOption instances("instances", "office instances for the merge (1-8)", "K");
  const QCommandLineOption ticked("ticked", "with --classes, only the first N classes ticked", "N");
  const QCommandLineOption repeats("repeats", "runs per figure; the median is printed", "R", "1");
  const QCommandLineOption growth("growth", "how the cost grows with the roster");
  const QCommandLineOption peer(
      "peer", "beside another implementation: a python-uno script called as SCRIPT CASE OUTPUT", "SCRIPT");
  const QCommandLineOption save("save", "the roster's save beside a plain store of the same file");
  const QCommandLineOption throughBatch("batch", "20 x 50 through vellumkit-batch, with --pdf and --check");
  const QCommandLineOption proof("proof", "a class of 45 and 20 x 50 with and without the read-back");
  const QCommandLineOption printing("print", "20 x 50 printed on a CUPS queue of the benchmark's own");
  const QCommandLineOption targetsOption(
      "targets", "every speed target beside the peers; with the value 3000, one class of 3000 too", "WHICH");
  const QCommandLineOption secondPeer("second-peer", "with --targets, a second (competent) peer script", "SCRIPT");
  options.addOptions({classes, students, single, instances, ticked, repeats, growth, peer, save, throughBatch, proof,
                      printing, targetsOption, secondPeer});
  options.process(application);
  const QString peerScript =
      options.value(peer).isEmpty() ? qEnvironmentVariable("VELLUMKIT_PEER_SCRIPT") : options.value(peer);
  if (options.isSet(peer) && !QFileInfo(peerScript).isFile()) {
    std::fprintf(stderr, "no peer script at \"%s\": give it as --peer SCRIPT\n", qPrintable(peerScript));
    return 2;
  }

  std::printf("%d cores\n", QThread::idealThreadCount());
  const int repeatCount = std::max(1, options.value(repeats).toInt());
  startUp(repeatCount);
  if (!sharedEngine()) {
    std::fprintf(stderr, "LibreOffice did not start: %s\n", qPrintable(engineStartError()));
    return 1;
  }
  std::vector<int> counts{1, 2, 4, 8};
  if (options.isSet(instances)) counts = {std::clamp(options.value(instances).toInt(), 1, 8)};

  if (options.isSet(targetsOption)) {
    targets(peerScript, options.value(secondPeer), repeatCount, options.value(targetsOption) == QLatin1String("3000"));
  } else if (options.isSet(classes)) {
    const int n = options.value(classes).toInt();
    measure({QStringLiteral("%1 classes of %2").arg(n).arg(options.value(students)),
             std::vector<int>(static_cast<size_t>(n), options.value(students).toInt())},
            counts, repeatCount, options.isSet(ticked) ? options.value(ticked).toInt() : -1);
  } else if (options.isSet(single) && !options.isSet(proof)) {
    measure({QStringLiteral("one class of %1").arg(options.value(single)), {options.value(single).toInt()}}, counts,
            repeatCount);
  } else if (options.isSet(growth)) {
    const std::vector<Case> cases{
        {"1 class of 30", {30}},
        {"3 classes (45, 50, 48)", {45, 50, 48}},
        {"20 classes of 50", std::vector<int>(20, 50)},
        {"40 classes of 50", std::vector<int>(40, 50)},
        {"99 classes of 30", std::vector<int>(99, 30)},
        {"1 class of 400", {400}},
        {"1 class of 1000", {1000}},
    };
    for (const auto& c : cases) {
      measure(c, {office::lo::instancesFor(static_cast<int>(c.classSizes.size()))}, repeatCount);
    }
  } else if (options.isSet(peer)) {
    againstPeer(peerScript);
  } else if (options.isSet(save)) {
    saveAgainstPlainStore();
  } else if (options.isSet(throughBatch)) {
    throughTheBatchProgram(repeatCount);
  } else if (options.isSet(proof)) {
    proofCost(repeatCount, options.value(single).toInt());
  } else if (options.isSet(printing)) {
    printCost(repeatCount);

  } else {
    measure({"3 classes (45, 50, 48)", {45, 50, 48}}, {1, office::lo::instancesFor(3)}, repeatCount);
    measure({"20 classes of 50", std::vector<int>(20, 50)}, counts, repeatCount);
  }
  releaseSharedEngine();
  return 0;
}
