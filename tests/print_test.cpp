// The certificates on paper: the batch program sends a run's own PDFs to a real CUPS
// queue (a cupsd of the test's own whose device keeps what it gets), moved by the
// printer's offset, prints a calibration sheet and reprints chosen students; printers
// that cannot take the job are told before anything is sent, and Ctrl+C cancels a job.

#include <signal.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "batch/BatchOptions.h"
#include "tests/glue/Glue.h"
#include "tests/support/BatchProgram.h"
#include "tests/support/Pdf.h"
#include "tests/support/PrintQueues.h"
#include "tests/support/Rosters.h"
#include "tests/support/Templates.h"
#include "tests/support/TestEngine.h"
#include "tests/support/Workspace.h"

using namespace testsupport;

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
// The template's paper: A5 across, 210 x 148 mm.
constexpr double kPaperWidthPt = 210 * kPointsPerMm;
constexpr double kPaperHeightPt = 148 * kPointsPerMm;

class PrintTest : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_ENGINE();
    REQUIRE_PDF_TOOLS();
    ASSERT_TRUE(queues.started()) << queues.error().toStdString();
    queues.addQueue(QStringLiteral("forms"));
    folder = teacherFolder();
  }

  // The standard template and two classes, of three and two, each student with a
  // 学籍号 of its own: G0001 on the roster's first row on.
  QString teacherFolder() {
    const QString path = workspace.path(QStringLiteral("班主任"));
    QDir().mkpath(path);
    const QString source = workspace.writeFile(QStringLiteral("t.fodt"), certificateTemplate(standardBoxes()));
    convertDocument(source, path + QStringLiteral("/毕业证.dot"), QStringLiteral("MS Word 97 Vorlage"));
    auto book = rosterBook(classesOfSizes({3, 2}), {tick, tick});
    auto& rows = book[2].rows;
    for (size_t r = 1; r < rows.size(); ++r)
      rows[r][2] = office::CellValue::ofText(QStringLiteral("G%1").arg(r, 4, 10, QLatin1Char('0')));
    workspace.writeWorkbook(QStringLiteral("班主任/毕业证数据.xls"), book);
    return path;
  }

  BatchCall batch(const QStringList& arguments,
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    return callBatch(arguments, home(), environment);
  }
  QString home() const { return workspace.path(QStringLiteral("home")); }

  // The offset the window keeps for a printer, in the batch program's settings.
  void keepOffset(const QString& printer, const QString& offset) const {
    QSettings settings(home() + QStringLiteral("/.config/Vellumkit/Vellumkit.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("printerOffsets/") + printer, offset);
  }

  QString log() const {
    return QString::fromUtf8(readFile(home() + QStringLiteral("/.local/state/Vellumkit/vellumkit.log")));
  }

  Workspace workspace;
  PrintQueues queues;
  QString folder;
};

// Every word of the page where the other page has it, moved by (right, down) mm, its
// size the same: the page moved whole, nothing scaled.
void expectMovedBy(const PdfPage& moved, const PdfPage& original, double rightMm, double downMm) {
  ASSERT_EQ(moved.size(), original.size()) << pageText(moved).toStdString();
  for (size_t w = 0; w < original.size(); ++w) {
    const QRectF& from = original[w].box;
    const QRectF& to = moved[w].box;
    EXPECT_EQ(moved[w].text, original[w].text);
    EXPECT_NEAR((to.left() - from.left()) / kPointsPerMm, rightMm, 0.01) << original[w].text.toStdString();
    EXPECT_NEAR((to.top() - from.top()) / kPointsPerMm, downMm, 0.01) << original[w].text.toStdString();
    EXPECT_NEAR(to.width(), from.width(), 0.01);
    EXPECT_NEAR(to.height(), from.height(), 0.01);
  }
}

std::vector<PdfPage> pagesOfDocuments(const QString& folder, const QStringList& names) {
  std::vector<PdfPage> pages;
  for (const QString& name : names) {
    for (auto& page : pdfWordsOf(QDir(folder).filePath(name + QStringLiteral(".pdf"))))
      pages.push_back(std::move(page));
  }
  return pages;
}

// The page drawn at 10 pixels a millimetre, in grey.
QImage drawn(const QString& pdf) {
  QTemporaryDir dir;
  QProcess::execute(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("254"),
                     QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
  return QImage(dir.filePath(QStringLiteral("page.png")));
}

// Whether a line from (x1, y1) to (x2, y2) mm, across or down the page, is drawn: ink
// within 0.3 mm of it along nine tenths of its length.
bool lineDrawn(const QImage& page, double x1, double y1, double x2, double y2) {
  const int steps = 200;
  int inked = 0;
  for (int s = 0; s <= steps; ++s) {
    const double x = (x1 + (x2 - x1) * s / steps) * 10;
    const double y = (y1 + (y2 - y1) * s / steps) * 10;
    bool ink = false;
    for (int d = -3; d <= 3 && !ink; ++d) {
      const int px = static_cast<int>(x) + (x1 == x2 ? d : 0);
      const int py = static_cast<int>(y) + (y1 == y2 ? d : 0);
      ink = page.valid(px, py) && qGray(page.pixel(px, py)) < 128;
    }
    inked += ink ? 1 : 0;
  }
  return inked >= steps * 9 / 10;
}

// A run printed on the queue: its classes' pages in roster order, each word where the
// run's own PDF has it moved by exactly the offset (the page moved whole, its lines and
// words their sizes), on the template's paper, unscaled, one-sided; the job in the log.
TEST_F(PrintTest, ARunPrintsItsOwnPagesOnItsPaperMovedByExactlyTheOffset) {
  const QString out = workspace.path(QStringLiteral("out"));
  const BatchCall call = batch({QStringLiteral("--pdf"), QStringLiteral("--print"), QStringLiteral("forms"),
                                QStringLiteral("--offset"), QStringLiteral("2.5,-1.5"), folder, out});
  ASSERT_EQ(call.status, 0) << call.err.toStdString();
  ASSERT_TRUE(queues.waitUntilIdle(QStringLiteral("forms")));
  EXPECT_TRUE(call.err.contains(QStringLiteral("已发送到打印机 forms"))) << call.err.toStdString();
  const QString printed = queues.received(QStringLiteral("forms"));
  const std::vector<PdfPage> pages = pdfWordsOf(printed);
  const std::vector<PdfPage> own = pagesOfDocuments(out, {QStringLiteral("01"), QStringLiteral("02")});
  ASSERT_EQ(pages.size(), 5u);
  ASSERT_EQ(own.size(), 5u);
  for (size_t p = 0; p < pages.size(); ++p) expectMovedBy(pages[p], own[p], 2.5, -1.5);
  for (const QSizeF& size : pdfPageSizesOf(printed)) {
    EXPECT_NEAR(size.width(), kPaperWidthPt, 0.5);
    EXPECT_NEAR(size.height(), kPaperHeightPt, 0.5);
  }
  const QString options = queues.optionsOf(QStringLiteral("forms"));
  for (const char* option : {"print-scaling=none", "nofit-to-page", "sides=one-sided", "media=iso_a5_148x210mm"}) {
    EXPECT_TRUE(options.contains(QLatin1String(option))) << option << " in " << options.toStdString();
  }
  EXPECT_TRUE(log().contains(QStringLiteral("on forms: 5 pages on iso_a5_148x210mm"))) << log().toStdString();
  EXPECT_TRUE(log().contains(QStringLiteral("offset 2.5,-1.5 mm")));
}

// A year group with --each --print: each teacher's folder written, then printed as a
// job of its own, in the order the folders are run; the summary tells each.
TEST_F(PrintTest, EachFolderOfAYearGroupIsPrintedAsAJobOfItsOwn) {
  const QString root = workspace.path(QStringLiteral("年级"));
  QDir().mkpath(root);
  ASSERT_TRUE(QDir().rename(folder, root + QStringLiteral("/高三1班")));
  QDir().mkpath(root + QStringLiteral("/高三2班"));
  for (const QString& file : {QStringLiteral("/毕业证.dot"), QStringLiteral("/毕业证数据.xls")}) {
    ASSERT_TRUE(QFile::copy(root + QStringLiteral("/高三1班") + file, root + QStringLiteral("/高三2班") + file));
  }
  const BatchCall call = batch({QStringLiteral("--each"), QStringLiteral("--print"), QStringLiteral("forms"), root,
                                workspace.path(QStringLiteral("证书"))});
  ASSERT_EQ(call.status, 0) << call.err.toStdString();
  ASSERT_TRUE(queues.waitUntilIdle(QStringLiteral("forms")));
  EXPECT_EQ(queues.endedJobs(QStringLiteral("forms")).count(QStringLiteral("forms-")), 2);
  EXPECT_EQ(pdfWordsOf(queues.received(QStringLiteral("forms"))).size(), 5u) << "the last folder's five pages";
  EXPECT_EQ(call.err.count(QStringLiteral("已发送到打印机 forms")), 2) << call.err.toStdString();
  EXPECT_TRUE(call.out.contains(QStringLiteral("高三2班"))) << call.out.toStdString();
}

// The calibration sheet: one page on the template's paper, each box outlined where it
// stands (the 学籍号 box: 20 mm from the left, 60 mm down, 80 x 25 mm) with its
// placeholder inside, scales and crosshairs, all at the offset kept for the printer.
TEST_F(PrintTest, TheCalibrationSheetOutlinesTheBoxesAtThePrintersKeptOffset) {
  keepOffset(QStringLiteral("forms"), QStringLiteral("1.0,2.0"));
  const QByteArray templateBytes = readFile(folder + QStringLiteral("/毕业证.dot"));
  const BatchCall call =
      batch({QStringLiteral("--calibration"), QStringLiteral("--print"), QStringLiteral("forms"), folder});
  ASSERT_EQ(call.status, 0) << call.err.toStdString();
  ASSERT_TRUE(queues.waitUntilIdle(QStringLiteral("forms")));
  EXPECT_EQ(readFile(folder + QStringLiteral("/毕业证.dot")), templateBytes);
  const QString sheet = queues.received(QStringLiteral("forms"));
  const auto pages = pdfWordsOf(sheet);
  ASSERT_EQ(pages.size(), 1u);
  const QSizeF size = pdfPageSizesOf(sheet).at(0);
  EXPECT_NEAR(size.width(), kPaperWidthPt, 0.5);
  const PdfWord* placeholder = findWord(pages[0], QStringLiteral("《学籍号》"));
  ASSERT_NE(placeholder, nullptr) << pageText(pages[0]).toStdString();
  EXPECT_GT(placeholder->box.left() / kPointsPerMm, 21.0);
  EXPECT_LT(placeholder->box.right() / kPointsPerMm, 101.0);
  // The scale's 50 mm mark, moved by the offset: its label just right of 51 mm.
  const PdfWord* fifty = findWord(pages[0], QStringLiteral("50"));
  ASSERT_NE(fifty, nullptr);
  EXPECT_NEAR(fifty->box.left() / kPointsPerMm, 50 + 0.4 + 1.0, 0.2);
  const QImage page = drawn(sheet);
  ASSERT_FALSE(page.isNull());
  EXPECT_TRUE(lineDrawn(page, 21, 62.5, 21, 86.5)) << "the box's left edge";
  EXPECT_TRUE(lineDrawn(page, 101, 62.5, 101, 86.5)) << "the box's right edge";
  EXPECT_TRUE(lineDrawn(page, 21.5, 62, 100.5, 62)) << "the box's top edge";
  EXPECT_TRUE(lineDrawn(page, 21.5, 87, 100.5, 87)) << "the box's bottom edge";
  EXPECT_TRUE(lineDrawn(page, 11, 17, 21, 17)) << "the top left crosshair";
  EXPECT_FALSE(lineDrawn(page, 20, 60.5, 20, 84.5)) << "an outline where the box stands unmoved";
  EXPECT_TRUE(log().contains(QStringLiteral("offset 1.0,2.0 mm"))) << log().toStdString();
}

// --only: the certificates of three students, printed in roster order whatever order
// they are named in, then two exported; the roster and the documents stay as they were,
// and a 学籍号 the run has no certificate for is refused with nothing sent.
TEST_F(PrintTest, OnlyTheChosenStudentsArePrintedAndNothingOfTheTeachersIsTouched) {
  const QString out = workspace.path(QStringLiteral("out"));
  ASSERT_EQ(batch({QStringLiteral("--pdf"), QStringLiteral("-q"), folder, out}).status, 0);
  const std::vector<PdfPage> own = pagesOfDocuments(out, {QStringLiteral("01"), QStringLiteral("02")});
  // The run's own pages of these students, in the documents' order.
  const auto pagesOf = [&](const QStringList& numbers) {
    QStringList pages;
    for (const PdfPage& page : own) {
      for (const QString& number : numbers) {
        if (findWord(page, number)) pages << pageText(page);
      }
    }
    return pages;
  };
  const auto textsOf = [](const std::vector<PdfPage>& pages) {
    QStringList texts;
    for (const PdfPage& page : pages) texts << pageText(page);
    return texts;
  };
  const QByteArray roster = readFile(folder + QStringLiteral("/毕业证数据.xls"));
  const QByteArray first = readFile(out + QStringLiteral("/01.doc"));
  const QStringList outputs = QDir(out).entryList(QDir::Files);

  const BatchCall reprint = batch({QStringLiteral("--only"), QStringLiteral("G0004,G0001,G0003"),
                                   QStringLiteral("--print"), QStringLiteral("forms"), folder});
  ASSERT_EQ(reprint.status, 0) << reprint.err.toStdString();
  ASSERT_TRUE(queues.waitUntilIdle(QStringLiteral("forms")));
  const QStringList printed = textsOf(pdfWordsOf(queues.received(QStringLiteral("forms"))));
  EXPECT_EQ(printed.size(), 3);
  EXPECT_EQ(printed, pagesOf({QStringLiteral("G0001"), QStringLiteral("G0003"), QStringLiteral("G0004")}));
  EXPECT_TRUE(log().contains(QStringLiteral("G0001"))) << "the job's students in the log";

  const QString exported = workspace.path(QStringLiteral("补"));
  const BatchCall export2 =
      batch({QStringLiteral("--only"), QStringLiteral("G0005,G0002"), QStringLiteral("--pdf"), folder, exported});
  ASSERT_EQ(export2.status, 0) << export2.err.toStdString();
  EXPECT_EQ(textsOf(pdfWordsOf(exported + QStringLiteral("/补打.pdf"))),
            pagesOf({QStringLiteral("G0002"), QStringLiteral("G0005")}));
  EXPECT_EQ(readFile(folder + QStringLiteral("/毕业证数据.xls")), roster);
  EXPECT_EQ(readFile(out + QStringLiteral("/01.doc")), first);
  EXPECT_EQ(QDir(out).entryList(QDir::Files), outputs);

  const BatchCall unknown = batch(
      {QStringLiteral("--only"), QStringLiteral("G9999"), QStringLiteral("--print"), QStringLiteral("forms"), folder});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_TRUE(unknown.err.contains(QStringLiteral("没有学籍号为 G9999 的学生"))) << unknown.err.toStdString();
  EXPECT_EQ(queues.endedJobs(QStringLiteral("forms")).count(QStringLiteral("forms-")), 1) << "one job sent";
}

}  // namespace

namespace {

// Each printer that cannot take the job, a job the service refuses, and the print
// service missing, told in the teacher's words with status 1: no page reaches a device.
TEST_F(PrintTest, APrinterThatCannotTakeTheJobIsToldBeforeAnythingIsSent) {
  queues.addQueue(QStringLiteral("stopped"));
  queues.stop(QStringLiteral("stopped"));
  queues.addQueue(QStringLiteral("rejecting"));
  queues.reject(QStringLiteral("rejecting"));
  queues.addQueue(QStringLiteral("letter"), PrintQueues::Takes::LetterAlone);
  queues.addQueue(QStringLiteral("postscript"), PrintQueues::Takes::PostScriptAlone);
  const struct {
    QString printer;
    QString said;
  } cases[] = {
      {QStringLiteral("stopped"), QStringLiteral("打印机 stopped 已暂停,没有发送任何页面")},
      {QStringLiteral("rejecting"), QStringLiteral("打印机 rejecting 现在不接受打印任务")},
      {QStringLiteral("letter"), QStringLiteral("打印机 letter 没有 210.0×148.0 毫米的纸张")},
      {QStringLiteral("postscript"), QStringLiteral("打印机 postscript 拒绝了这个打印任务,没有打印")},
      {QStringLiteral("nosuch"), QStringLiteral("没有名为 nosuch 的打印机")},
      {QString(), QStringLiteral("这台电脑没有默认打印机")},
  };
  for (const auto& c : cases) {
    QStringList arguments{QStringLiteral("--calibration"), QStringLiteral("--print")};
    if (!c.printer.isEmpty()) arguments << c.printer;
    const BatchCall call = batch(arguments << folder);
    EXPECT_EQ(call.status, 1) << c.printer.toStdString();
    EXPECT_TRUE(call.err.contains(c.said)) << call.err.toStdString();
  }
  QProcessEnvironment noService = QProcessEnvironment::systemEnvironment();
  noService.insert(QStringLiteral("CUPS_SERVER"), workspace.path(QStringLiteral("no-cupsd.sock")));
  const BatchCall call = batch({QStringLiteral("--calibration"), QStringLiteral("--print"), folder}, noService);
  EXPECT_EQ(call.status, 1);
  EXPECT_TRUE(call.err.contains(QStringLiteral("没有找到这台电脑的打印服务(CUPS)"))) << call.err.toStdString();
  for (const QString& printer :
       {QStringLiteral("forms"), QStringLiteral("stopped"), QStringLiteral("rejecting"), QStringLiteral("letter")}) {
    EXPECT_FALSE(QFileInfo::exists(queues.received(printer))) << printer.toStdString();
    EXPECT_EQ(queues.pendingJobs(printer).trimmed(), QString()) << printer.toStdString();
  }
}

// A form of a size of its own (250 x 180 mm) goes to a printer that takes any size on
// exactly that paper, and is refused by one that has only the usual sizes.
TEST_F(PrintTest, AFormOfItsOwnSizePrintsOnThatPaperOrIsRefused) {
  QByteArray source = certificateTemplate(standardBoxes());
  source.replace("fo:page-width=\"21cm\"", "fo:page-width=\"25cm\"")
      .replace("fo:page-height=\"14.8cm\"", "fo:page-height=\"18cm\"");
  convertDocument(workspace.writeFile(QStringLiteral("wide.fodt"), source), folder + QStringLiteral("/毕业证.dot"),
                  QStringLiteral("MS Word 97 Vorlage"));
  queues.addQueue(QStringLiteral("anysize"), PrintQueues::Takes::AnySize);
  const BatchCall call =
      batch({QStringLiteral("--calibration"), QStringLiteral("--print"), QStringLiteral("anysize"), folder});
  ASSERT_EQ(call.status, 0) << call.err.toStdString();
  ASSERT_TRUE(queues.waitUntilIdle(QStringLiteral("anysize")));
  // Named upright, as media are; the driver's page size is that paper in points.
  const QString options = queues.optionsOf(QStringLiteral("anysize"));
  EXPECT_TRUE(options.contains(QStringLiteral("media=custom_180x250mm"))) << options.toStdString();
  EXPECT_TRUE(options.contains(QStringLiteral("PageSize=Custom.510x708"))) << options.toStdString();
  const QSizeF size = pdfPageSizesOf(queues.received(QStringLiteral("anysize"))).at(0);
  EXPECT_NEAR(size.width(), 250 * kPointsPerMm, 0.5);
  EXPECT_NEAR(size.height(), 180 * kPointsPerMm, 0.5);
  const BatchCall refused =
      batch({QStringLiteral("--calibration"), QStringLiteral("--print"), QStringLiteral("forms"), folder});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.err.contains(QStringLiteral("打印机 forms 没有 250.0×180.0 毫米的纸张")))
      << refused.err.toStdString();
}

// Ctrl+C while the printer has the job: the job is cancelled, gone from the queue, and
// the program ends as a signal ends it.
TEST_F(PrintTest, CtrlCDuringAJobCancelsItInTheQueue) {
  queues.addQueue(QStringLiteral("slow"));
  queues.slowDown(QStringLiteral("slow"));
  auto process =
      startBatch({QStringLiteral("--calibration"), QStringLiteral("--print"), QStringLiteral("slow"), folder}, home());
  ASSERT_TRUE(process->waitForStarted(10000));
  process->setReadChannel(QProcess::StandardError);
  QByteArray said;
  while (!said.contains("已发送到打印机") && process->waitForReadyRead(60000)) said += process->readAllStandardError();
  ASSERT_TRUE(said.contains("已发送到打印机")) << said.toStdString();
  EXPECT_TRUE(queues.pendingJobs(QStringLiteral("slow")).contains(QStringLiteral("slow-")));
  ::kill(static_cast<pid_t>(process->processId()), SIGINT);
  ASSERT_TRUE(process->waitForFinished(30000));
  said += process->readAllStandardError();
  EXPECT_EQ(process->exitCode(), 130);
  EXPECT_TRUE(QString::fromUtf8(said).contains(QStringLiteral("已取消"))) << said.toStdString();
  EXPECT_EQ(queues.pendingJobs(QStringLiteral("slow")).trimmed(), QString());
  EXPECT_TRUE(queues.endedJobs(QStringLiteral("slow")).contains(QStringLiteral("slow-")));
}

}  // namespace

namespace {

// The printing words of a call, read as the man page says: --print's printer when one
// follows it and is no folder that is there (given back when the call is then a folder
// short), offsets in steps of 0.1 mm within 50 mm, and the combinations that cannot be.
TEST(PrintingOptions, ReadAsTheManPageSays) {
  const QTemporaryDir dir;
  const QString folder = dir.path();
  const QString fresh = dir.filePath(QStringLiteral("not-made-yet"));
  const auto parsed = [](QStringList words) {
    words.prepend(QStringLiteral("vellumkit-batch"));
    return batch::parseCall(words);
  };
  const struct {
    QStringList words;
    QString printer;
    QString output;
  } read[] = {
      {{QStringLiteral("--print"), folder, fresh}, QString(), fresh},
      {{QStringLiteral("--print"), QStringLiteral("教务处"), folder, fresh}, QStringLiteral("教务处"), fresh},
      {{QStringLiteral("--print=forms"), folder, fresh}, QStringLiteral("forms"), fresh},
      {{folder, QStringLiteral("--print"), fresh}, QString(), fresh},
  };
  for (const auto& call : read) {
    const auto result = parsed(call.words);
    const auto* options = std::get_if<batch::BatchOptions>(&result);
    ASSERT_NE(options, nullptr) << call.words.join(' ').toStdString();
    EXPECT_TRUE(options->print);
    EXPECT_EQ(options->printer, call.printer) << call.words.join(' ').toStdString();
    EXPECT_EQ(options->output, call.output) << call.words.join(' ').toStdString();
  }
  const auto offset =
      parsed({QStringLiteral("--print"), QStringLiteral("--offset"), QStringLiteral("1.5,-2"), folder, fresh});
  ASSERT_TRUE(std::holds_alternative<batch::BatchOptions>(offset));
  EXPECT_EQ(std::get<batch::BatchOptions>(offset).offset, (generation::PrinterOffset{15, -20}));
  const QStringList refused[] = {
      {QStringLiteral("--print"), QStringLiteral("--offset"), QStringLiteral("1.25,0"), folder, fresh},
      {QStringLiteral("--print"), QStringLiteral("--offset"), QStringLiteral("60,0"), folder, fresh},
      {QStringLiteral("--offset"), QStringLiteral("1,0"), folder, fresh},
      {QStringLiteral("--only"), QStringLiteral("G0001"), folder},
      {QStringLiteral("--only"), QStringLiteral("G0001"), QStringLiteral("--print"), QStringLiteral("--pdf"), folder,
       fresh},
      {QStringLiteral("--calibration"), QStringLiteral("--pdf"), folder},
      {QStringLiteral("--check"), QStringLiteral("--print"), folder},
      {QStringLiteral("--each"), QStringLiteral("--calibration"), folder},
  };
  for (const QStringList& words : refused) {
    EXPECT_TRUE(std::holds_alternative<batch::UsageError>(parsed(words))) << words.join(' ').toStdString();
  }
}

}  // namespace
