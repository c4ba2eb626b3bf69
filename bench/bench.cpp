// Times a run phase by phase: on the sample files, and on 1000 students in 20 classes.
// Prints the figures; it asserts nothing.

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "generation/ClassMerge.h"
#include "generation/GenerationRun.h"
#include "generation/RosterCheck.h"
#include "generation/StudentColumns.h"
#include "generation/TemplatePreparation.h"
#include "tests/support/Rosters.h"
#include "tests/support/TestEngine.h"
#include "tests/support/Workspace.h"

using namespace testsupport;

namespace {

double seconds(QElapsedTimer& timer) { return static_cast<double>(timer.restart()) / 1000.0; }

void report(const char* phase, double time, int records = 0) {
  if (records > 0) {
    std::printf("  %-34s %7.3f s  %7.1f records/s  %5.1f ms/record\n", phase, time, records / time,
                1000 * time / records);
  } else {
    std::printf("  %-34s %7.3f s\n", phase, time);
  }
}

void benchmark(const char* title, const QString& folder) {
  office::Engine& engine = *sharedEngine();
  const generation::RunInputs inputs = runInputs(folder);
  QDir().mkpath(inputs.outputFolder);
  std::printf("%s\n", title);
  const QString pristine = folder + "/pristine.xls";
  QFile::copy(inputs.rosterPath, pristine);
  QElapsedTimer timer;

  // Opening and saving alone, to tell them from the work in between; a first opening
  // warms the engine up.
  engine.spreadsheet().open(inputs.rosterPath)->close(false);
  timer.start();
  auto workbook = engine.spreadsheet().open(inputs.rosterPath);
  const double open = seconds(timer);
  workbook->close(true);
  const double save = seconds(timer);
  QFile::remove(inputs.rosterPath);
  QFile::copy(pristine, inputs.rosterPath);

  // The first-time steps one by one, on a copy, to see where the time goes.
  {
    const QString copy = folder + "/steps.xls";
    QFile::copy(pristine, copy);
    auto book = engine.spreadsheet().open(copy);
    namespace roster = generation::roster;
    generation::RosterSheets sheets{book->sheet(roster::kSelectionSheet), book->sheet(roster::kPrintSheet),
                                    book->sheet(roster::kStudentSheet)};
    timer.restart();
    const int lastRow = sheets.students.lastFilledRow(roster::kClassColumn);
    report("  last row", seconds(timer));
    generation::normaliseIdNumbers(sheets.students, lastRow);
    report("  identity numbers cut", seconds(timer));
    generation::checkIdNumbers(sheets.students, lastRow, inputs.dayNumerals);
    report("  identity numbers checked", seconds(timer));
    generation::sortStudents(sheets.students, lastRow);
    report("  pinyin sort", seconds(timer));
    generation::checkClassNumbers(sheets.students, lastRow);
    report("  class numbers checked", seconds(timer));
    generation::InsertBrank(sheets.students, roster::kNameColumn, roster::kFirstStudentRow, lastRow);
    report("  names spaced", seconds(timer));
    generation::中文小写数字(sheets.students, lastRow, inputs.dayNumerals);
    report("  sex and birth dates", seconds(timer));
    const auto starts = generation::classStarts(sheets.students, lastRow);
    generation::preparePrintSheet(sheets, lastRow, starts);
    report("  print sheet", seconds(timer));
    book->close(false);
  }

  timer.restart();
  auto roster = generation::prepareRoster(inputs, engine.spreadsheet());
  const double rosterPhase = seconds(timer);
  const auto& printed = std::get<generation::PrintedSelection>(roster);
  report("open the workbook", open);
  report("save and close it", save);
  report("roster half, all told", rosterPhase, printed.printedRecordCount);
  report("roster half beyond open and save", rosterPhase - open - save);

  auto word = engine.startWordProcessor();
  office::MainDocument& document = word->newDocument(inputs.templatePath);
  document.attachDataSource(inputs.rosterPath, generation::roster::kPrintSheet);
  report("template opened, data attached", seconds(timer));
  generation::prepareTemplate(document, printed.fieldNames,
                              generation::replaceTexts(inputs.today.year(), inputs.schoolNumber, inputs.dayNumerals));
  report("placeholders to fields and texts", seconds(timer));
  generation::mergeClasses(document, printed, inputs.outputFolder);
  const double merging = seconds(timer);
  word->quit();
  report(qPrintable(QStringLiteral("merge, %1 classes").arg(printed.printedClassCount)), merging,
         printed.printedRecordCount);
  report("word processor ended", seconds(timer));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  setvbuf(stdout, nullptr, _IONBF, 0);
  QElapsedTimer start;
  start.start();
  if (!sharedEngine()) {
    std::fprintf(stderr, "LibreOffice did not start: %s\n", qPrintable(engineStartError()));
    return 1;
  }
  std::printf("engine started in %.2f s\n", start.elapsed() / 1000.0);

  {
    Workspace workspace;
    const QString bin = QCoreApplication::applicationDirPath();
    QFile::copy(bin + "/毕业证.dot", workspace.path("毕业证.dot"));
    QFile::copy(bin + "/毕业证数据.xls", workspace.path("毕业证数据.xls"));
    benchmark("sample files (19 students, classes 1 and 3 ticked)", workspace.root());
  }
  {
    Workspace workspace;
    QFile::copy(QCoreApplication::applicationDirPath() + "/毕业证.dot", workspace.path("毕业证.dot"));
    workspace.writeWorkbook("毕业证数据.xls", rosterBook(classesOfSizes(std::vector<int>(20, 50)),
                                                         std::vector<office::CellValue>(20, tick)));
    benchmark("1000 students in 20 classes of 50, all ticked", workspace.root());
  }
  releaseSharedEngine();
  return 0;
}
