// The word-processor half of a run on real files: template preparation, the merge and
// the documents it leaves, read back through LibreOffice's own layout.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QThread>
#include <algorithm>
#include <map>
#include <optional>

#include "generation/CertificateProof.h"
#include "generation/ClassMerge.h"
#include "generation/ClassProof.h"
#include "generation/GenerationRun.h"
#include "generation/TemplatePreparation.h"
#include "office/EngineLoader.h"
#include "office/OfficeError.h"
#include "office/libreoffice/LoEngine.h"
#include "office/pdf/PrintedPages.h"
#include "tests/glue/Glue.h"
#include "tests/support/FailingSpreadsheet.h"
#include "tests/support/Pdf.h"
#include "tests/support/Rosters.h"
#include "tests/support/Templates.h"
#include "tests/support/TestEngine.h"
#include "tests/support/Workspace.h"

using namespace testsupport;
using office::CellValue;

namespace {

constexpr double kPointTolerance = 0.1 + 1e-9;

class CertificateTest : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_ENGINE();
    REQUIRE_PDF_TOOLS();
    QDir().mkpath(outputFolder());
  }

  QString outputFolder() const { return workspace.path(QStringLiteral("out")); }

  // The template as a teacher has it: a Word 97 template made from flat ODF text.
  QString writeTemplate(const std::vector<Box>& boxes, const QString& headerBox = {}, BoxKind kind = BoxKind::Frame) {
    const QString source =
        workspace.writeFile(QStringLiteral("template.fodt"), certificateTemplate(boxes, headerBox, kind));
    convertDocument(source, templatePath(), QStringLiteral("MS Word 97 Vorlage"));
    return templatePath();
  }
  QString templatePath() const { return workspace.path(QStringLiteral("毕业证.dot")); }

  // The standard certificate as a Word 97 template, its flat text changed first by
  // each (what, by) replacement.
  void writeChangedTemplate(const std::vector<std::pair<QString, QString>>& replacements) {
    QString xml = QString::fromUtf8(certificateTemplate(standardBoxes()));
    for (const auto& [what, by] : replacements) xml.replace(what, by);
    const QString source = workspace.writeFile(QStringLiteral("changed.fodt"), xml.toUtf8());
    convertDocument(source, templatePath(), QStringLiteral("MS Word 97 Vorlage"));
  }

  // A whole run of one ticked class of three; the pages of its document.
  std::vector<PdfPage> runThreeRecords() {
    writeRoster(rosterBook(classesOfSizes({3}), {tick}));
    const auto outcome = run();
    EXPECT_FALSE(outcome.message) << outcome.message->text.toStdString();
    return pdfPagesOf(workspace.path(QStringLiteral("out/01.doc")));
  }
  QString rosterPath() const { return workspace.path(QStringLiteral("毕业证数据.xls")); }

  void writeRoster(const std::vector<SheetSource>& book) {
    workspace.writeWorkbook(QStringLiteral("毕业证数据.xls"), book);
  }

  generation::RosterResult prepare() {
    return generation::prepareRoster(runInputs(workspace.root()), sharedEngine()->spreadsheet());
  }

  generation::RunOutcome run(generation::RunProgress* progress = nullptr) {
    return generation::runGeneration(runInputs(workspace.root()), sharedEngine(), progress);
  }

  office::CellBlock printSheet() {
    auto book = sharedEngine()->spreadsheet().open(rosterPath());
    auto values = book->sheet(QStringLiteral("打印")).values(QStringLiteral("A1:I200"));
    book->close(false);
    return values;
  }

  // The template's pages after a plain load and store as Word 97: what the engine
  // itself does to a file is not the merge's doing.
  std::vector<PdfPage> referencePages(const QString& templateFile) {
    const QString stored = workspace.path(QStringLiteral("reference.doc"));
    convertDocument(templateFile, stored, QStringLiteral("MS Word 97"));
    return pdfPagesOf(stored);
  }

  // Three records merged into a document over a main document that is not a template
  // of ours: the roster's fields and the replaced texts wherever the document has
  // their placeholders. pdf: where the merge exports a PDF too.
  void mergeThreeRecords(const QString& mainDocument, const QString& merged, const QString& pdf = {}) {
    writeRoster(rosterBook(classesOfSizes({3}), {tick}));
    const auto prepared = prepare();
    ASSERT_TRUE(std::holds_alternative<generation::PrintedSelection>(prepared));
    auto word = sharedEngine()->startWordProcessor();
    office::MainDocument& document = word->newDocument(mainDocument);
    document.attachDataSource(rosterPath(), QStringLiteral("打印"),
                              std::get<generation::PrintedSelection>(prepared).rows);
    generation::prepareTemplate(document,
                                QStringList(rosterHeaders()) << "日期"
                                                             << "日期1"
                                                             << "日期2"
                                                             << "编号",
                                generation::replaceTexts(2026, QStringLiteral("1"), text::buildDayNumerals()));
    document.mergeToFiles({{1, 3, merged, pdf}});
    word->quit();
  }

  QStringList outputFiles() const {
    return QDir(outputFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  Workspace workspace;
};

// The paragraphs of a flat ODF text as plain text, each closed by "|".
QString paragraphTexts(QString xml) {
  xml.remove(QRegularExpression("\n\\s*"));
  xml = xml.mid(xml.indexOf(QStringLiteral("<office:body>")));
  xml.replace(QRegularExpression("<text:s text:c=\"(\\d+)\"/>"), QStringLiteral("<s\\1>"));
  QString spaced;
  QRegularExpression run("<s(\\d+)>");
  qsizetype last = 0;
  for (auto match = run.globalMatch(xml); match.hasNext();) {
    const auto m = match.next();
    spaced += xml.mid(last, m.capturedStart() - last) + QString(m.captured(1).toInt(), QLatin1Char(' '));
    last = m.capturedEnd();
  }
  spaced += xml.mid(last);
  spaced.replace(QStringLiteral("<text:s/>"), QStringLiteral(" "))
      .replace(QStringLiteral("<text:tab/>"), QStringLiteral("\t"))
      .replace(QStringLiteral("</text:p>"), QStringLiteral("|"));
  spaced.remove(QRegularExpression("<[^>]*>"));
  return spaced.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
      .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
      .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
      .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
      .replace(QStringLiteral("\n"), QString())
      .prepend(QLatin1Char('|'));
}

// The words of the template's page that a run never changes stand on every page at
// the template's place.
void expectSamePlace(const PdfPage& expected, const PdfPage& actual, const QString& text, int page) {
  const PdfWord* want = findWord(expected, text);
  const PdfWord* got = findWord(actual, text);
  ASSERT_TRUE(want && got) << text.toStdString() << " on page " << page;
  EXPECT_NEAR(got->box.left(), want->box.left(), kPointTolerance) << text.toStdString() << " page " << page;
  EXPECT_NEAR(got->box.top(), want->box.top(), kPointTolerance) << text.toStdString() << " page " << page;
}

TEST_F(CertificateTest, TheTypicalRunWritesOneCertificatePerStudentOfEachTickedClass) {
  writeTemplate(standardBoxes(), QStringLiteral("《姓名》"));
  writeRoster(rosterBook(classesOfSizes({45, 50, 48}), {tick, empty, tick}));
  generation::RunProgress progress;
  QStringList steps;
  QObject::connect(&progress, &generation::RunProgress::advanced, [&](const QString& step, int done, int total) {
    steps << QStringLiteral("%1 %2/%3").arg(step).arg(done).arg(total);
  });
  const auto outcome = run(&progress);
  ASSERT_FALSE(outcome.message) << outcome.message->text.toStdString();
  EXPECT_TRUE(outcome.closesWindow());
  EXPECT_EQ(outputFiles(), QStringList({"01.doc", "03.doc"}));
  // The roster first, then the records counted up as the documents are made, maybe at
  // once, naming those in work.
  ASSERT_GE(steps.size(), 2);
  EXPECT_EQ(steps.front(), QStringLiteral("正在整理名单…… 0/1"));
  EXPECT_TRUE(steps.filter(QRegularExpression(QStringLiteral("正在生成 0[13].doc"))).size() > 0)
      << steps.join(' ').toStdString();
  EXPECT_TRUE(steps.at(steps.size() - 2).endsWith(QStringLiteral("(已完成 93/93 人)…… 94/94")))
      << steps.join(' ').toStdString();
  EXPECT_EQ(steps.back(), QStringLiteral("正在核对每张证书…… 94/94"))
      << "each certificate is read back before any is written";
  EXPECT_TRUE(QDir(workspace.root()).entryList(QDir::Hidden | QDir::Files).filter(QRegularExpression("^\\.")).isEmpty())
      << "no lock or partial file is left beside the roster";

  const auto print = printSheet();
  const auto templatePage = pdfPagesOf(templatePath()).at(0);
  struct Document {
    QString name;
    int firstRecord;
    int records;
  };
  for (const Document& document : {Document{"01.doc", 1, 45}, Document{"03.doc", 46, 48}}) {
    const auto pages = pdfPagesOf(workspace.path("out/" + document.name));
    ASSERT_EQ(static_cast<int>(pages.size()), document.records) << document.name.toStdString() << ": no blank pages";
    for (int page : {0, document.records - 1}) {
      const auto& record = print.at(static_cast<size_t>(document.firstRecord + page));
      const QString text = pageText(pages[page]);
      // Names print as laid out, the ideographic space splitting them into words.
      EXPECT_TRUE(text.contains(record[4].text.split(QChar(0x3000)).join(QLatin1Char(' '))))
          << document.name.toStdString() << " page " << page + 1 << ": " << text.toStdString();
      for (int column : {5, 6, 7, 8}) EXPECT_TRUE(text.contains(record[column].text)) << text.toStdString();
      for (const char* fixed : {"二○二六", "二三", "二六", "1360827", "毕业证书", "《班主任》"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(fixed))) << fixed << " on page " << page + 1;
      }
      // The box that names the field among other words gets the name, the words kept.
      EXPECT_TRUE(text.contains(QStringLiteral("姓名：") + record[4].text.section(QChar(0x3000), 0, 0)))
          << text.toStdString();
      EXPECT_EQ(text.count(QStringLiteral("《姓名》")), 1) << "the header's box stays as it is";
      for (const char* unchanged : {"毕业证书", "《班主任》"})
        expectSamePlace(templatePage, pages[page], unchanged, page + 1);
    }
  }
}

// A date line written as certificates write it, several placeholders among words in
// one box, and a fixed text among words: each gets its value in its place, in text
// frames and in drawing shapes alike, in the written .doc as the office reads it back.
TEST_F(CertificateTest, PlaceholdersAmongWordsPrintTheirValuesInPlace) {
  const std::vector<Box> boxes{{QStringLiteral("《姓名》"), 2.0, 3.0},
                               {QStringLiteral("《出生年》年《出生月》月《出生日》日生"), 2.0, 5.0, 9.0},
                               {QStringLiteral("证书编号:《编号》《班主任》"), 2.0, 7.0, 9.0}};
  for (BoxKind kind : {BoxKind::Frame, BoxKind::Shape}) {
    SCOPED_TRACE(kind == BoxKind::Frame ? "frames" : "shapes");
    writeTemplate(boxes, {}, kind);
    std::vector<Student> students{{num(1), txt(idNumber(2007, 12, 21, 1)), num(1), QStringLiteral("张三")},
                                  {num(1), txt(idNumber(2008, 1, 3, 2)), num(2), QStringLiteral("李四")}};
    writeRoster(rosterBook(students, {tick}));
    QDir(outputFolder()).removeRecursively();
    const auto outcome = run();
    ASSERT_FALSE(outcome.message) << outcome.message->text.toStdString();
    const auto pages = pdfPagesOf(workspace.path(QStringLiteral("out/01.doc")));
    ASSERT_EQ(pages.size(), 2u);
    const QString first = pageText(pages[0]);
    const QString second = pageText(pages[1]);
    EXPECT_TRUE(first.contains(QStringLiteral("二○○七年十二月廿一日生"))) << first.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("二○○八年一月三日生"))) << second.toStdString();
    EXPECT_TRUE(QString(first).remove(QLatin1Char(' ')).contains(QStringLiteral("证书编号:1360827《班主任》")))
        << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("《出生"))) << first.toStdString();
  }
}

// A template whose boxes hold tracked changes (《学号》 deleted, 《学籍号》 inserted) prints
// as it reads with them accepted: the inserted placeholder's value, no deleted text,
// no mark-up.
TEST_F(CertificateTest, ATemplatesTrackedChangesPrintAccepted) {
  QString xml = QString::fromUtf8(
      certificateTemplate({{QStringLiteral("《姓名》"), 2.0, 3.0}, {QStringLiteral("《学籍号》"), 2.0, 5.0, 8.0}}));
  ASSERT_EQ(xml.count(QStringLiteral("《学籍号》")), 1);
  xml.replace(QStringLiteral("《学籍号》"),
              QStringLiteral("<text:change text:change-id=\"ct1\"/><text:change-start text:change-id=\"ct2\"/>"
                             "《学籍号》<text:change-end text:change-id=\"ct2\"/>"));
  xml.replace(
      QStringLiteral("<office:text>"),
      QStringLiteral("<office:text><text:tracked-changes><text:changed-region text:id=\"ct1\"><text:deletion>"
                     "<office:change-info><dc:creator>班主任</dc:creator><dc:date>2026-06-01T08:00:00</dc:date>"
                     "</office:change-info><text:p>《学号》</text:p></text:deletion></text:changed-region>"
                     "<text:changed-region text:id=\"ct2\"><text:insertion><office:change-info>"
                     "<dc:creator>班主任</dc:creator><dc:date>2026-06-01T08:00:00</dc:date></office:change-info>"
                     "</text:insertion></text:changed-region></text:tracked-changes>"));
  if (!xml.contains(QStringLiteral("xmlns:dc="))) {
    xml.replace(QStringLiteral("<office:document "),
                QStringLiteral("<office:document xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "));
  }
  const QString source = workspace.writeFile(QStringLiteral("tracked.fodt"), xml.toUtf8());
  convertDocument(source, templatePath(), QStringLiteral("MS Word 97 Vorlage"));
  ASSERT_TRUE(flatXmlOf(templatePath(), QStringLiteral("OpenDocument Text Flat XML")).contains("text:tracked-changes"))
      << "the template kept no tracked changes to test with";
  const auto pages = runThreeRecords();
  ASSERT_EQ(pages.size(), 3u);
  const auto print = printSheet();
  for (size_t page = 0; page < pages.size(); ++page) {
    const QString text = pageText(pages[page]);
    EXPECT_TRUE(text.contains(print.at(page + 1)[2].text)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("学号"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("《"))) << text.toStdString();
  }
  const QString written =
      flatXmlOf(workspace.path(QStringLiteral("out/01.doc")), QStringLiteral("OpenDocument Text Flat XML"));
  EXPECT_FALSE(written.contains(QStringLiteral("text:tracked-changes"))) << "the certificates carry the mark-up";
}

// Every word of a page stands where it stands on the template's page.
void expectSameLayout(const PdfPage& expected, const PdfPage& actual, int page) {
  ASSERT_EQ(actual.size(), expected.size()) << "page " << page << ": " << pageText(actual).toStdString();
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].text, expected[i].text) << "page " << page;
    EXPECT_NEAR(actual[i].box.left(), expected[i].box.left(), kPointTolerance)
        << actual[i].text.toStdString() << " page " << page;
    EXPECT_NEAR(actual[i].box.top(), expected[i].box.top(), kPointTolerance) << actual[i].text.toStdString();
  }
}

// Word's own files: text boxes that load as frames (one linked, one vertical, two in
// the header), a shape holding text, boxes inside a drawing group that load as
// drawing shapes, a two-page form whose text Word laid out without automatic
// kerning, the same form with its body justified (where a changed character
// property moves every line break), and WordPad's table at the very start of the
// body. Merged without placeholders, every page repeats the template's, each word
// within 0.1 pt.
TEST_F(CertificateTest, WordMadeBoxesKeepTheirPlacesOnEveryCertificate) {
  const char* const justified = "word-form-pictures-tables.doc, justified";
  for (const char* name :
       {"word-textboxes-linked-vertical.doc", "word-textboxes-in-group.doc", "word-form-pictures-tables.doc", justified,
        "wordpad-table-first.rtf", "word-vector-picture.doc", "word-embedded-objects.doc", "word-first-page-header.doc",
        "word-odd-even-headers.doc"}) {
    SCOPED_TRACE(name);
    QString copy = workspace.copyRealFile(name == justified ? "word-form-pictures-tables.doc" : name);
    if (name == justified) {
      const QString justifiedCopy = workspace.path(QStringLiteral("justified.doc"));
      storeJustified(copy, justifiedCopy);
      copy = justifiedCopy;
    }
    const QString merged = workspace.path(QStringLiteral("out/01.doc"));
    const QString laidOut = workspace.path(QStringLiteral("out/01.pdf"));
    mergeThreeRecords(copy, merged, laidOut);

    const auto templatePages = referencePages(copy);
    const auto pages = pdfPagesOf(merged);
    ASSERT_EQ(pages.size(), 3 * templatePages.size());
    for (size_t p = 0; p < pages.size(); ++p) {
      expectSameLayout(templatePages[p % templatePages.size()], pages[p], static_cast<int>(p) + 1);
    }
    // And the read-back, held against the template's own layout, finds nothing wrong
    // with certificates that print as their template: it refuses none of Word's.
    auto word = sharedEngine()->startWordProcessor();
    office::MainDocument& original = word->newDocument(copy);
    QStringList boxTexts;
    for (int i = 0; i < original.textBoxCount(); ++i) boxTexts << original.textBoxText(i);
    const generation::TemplatePrint print = generation::readTemplatePrint(original, boxTexts);
    word->quit();
    QString error;
    const auto laidOutPages = office::pdf::readPrintedPages(laidOut, error);
    QStringList faults;
    for (const auto& fault :
         generation::proveClass(print, laidOutPages, 1, 3, [](int, const QString&) { return std::nullopt; })) {
      faults << QStringLiteral("%1: %2").arg(fault.record).arg(fault.what);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  }
}

// The objects a Word document embeds (two Excel sheets, a PowerPoint slide, a Word
// document) print as Word's own pictures of them show them on the template, not drawn
// anew by the office: every page of the certificates, and of the PDF exported beside
// them, has its ink where the template's page has it, row for row at 100 dpi.
TEST_F(CertificateTest, ObjectsAWordDocumentEmbedsPrintAsItShowsThem) {
  const QString copy = workspace.copyRealFile("word-embedded-objects.doc");
  const QString reference = workspace.path(QStringLiteral("reference.doc"));
  convertDocument(copy, reference, QStringLiteral("MS Word 97"));
  convertDocument(reference, reference + ".pdf", QStringLiteral("writer_pdf_Export"));
  const auto expected = inkBandsOf(reference + ".pdf", 1);
  ASSERT_GE(expected.size(), 8u);
  const QString merged = workspace.path(QStringLiteral("out/01.doc"));
  const QString pdf = workspace.path(QStringLiteral("out/01.pdf"));
  mergeThreeRecords(copy, merged, pdf);
  convertDocument(merged, merged + ".pdf", QStringLiteral("writer_pdf_Export"));
  for (const QString& printed : {merged + ".pdf", pdf}) {
    SCOPED_TRACE(printed.toStdString());
    ASSERT_EQ(pdfPageSizesOf(printed).size(), 3u);
    for (int page = 1; page <= 3; ++page) {
      const auto bands = inkBandsOf(printed, page);
      ASSERT_EQ(bands.size(), expected.size()) << "page " << page;
      for (size_t b = 0; b < bands.size(); ++b) {
        const auto& want = expected[b];
        const auto& got = bands[b];
        EXPECT_TRUE(std::abs(got.top - want.top) <= 1 && std::abs(got.bottom - want.bottom) <= 1 &&
                    std::abs(got.left - want.left) <= 1 && std::abs(got.right - want.right) <= 1 &&
                    std::abs(got.pixels - want.pixels) <= want.pixels / 10)
            << "page " << page << ", band " << b + 1 << ": rows " << got.top << "-" << got.bottom << ", columns "
            << got.left << "-" << got.right << ", " << got.pixels << " pixels; the template's rows " << want.top << "-"
            << want.bottom << ", columns " << want.left << "-" << want.right << ", " << want.pixels;
      }
    }
  }
}

// The page sizes of a document, in points, as the engine exports it to PDF.
std::vector<QSizeF> pageSizesOf(const QString& documentPath, const Workspace& workspace) {
  const QString pdf = workspace.path(QStringLiteral("sizes.pdf"));
  QFile::remove(pdf);
  convertDocument(documentPath, pdf, QStringLiteral("writer_pdf_Export"));
  return pdfPageSizesOf(pdf);
}

// A certificate and a stub in two sections of their own page sizes: every record
// starts on the certificate's page, not in the stub's, where the record before ended.
TEST_F(CertificateTest, EveryRecordStartsInTheTemplatesFirstPageStyle) {
  writeChangedTemplate({
      {"</office:automatic-styles>",
       "<style:page-layout style:name=\"stubpage\"><style:page-layout-properties fo:page-width=\"10cm\" "
       "fo:page-height=\"21cm\" fo:margin-top=\"1cm\" fo:margin-bottom=\"1cm\" fo:margin-left=\"1cm\" "
       "fo:margin-right=\"1cm\"/></style:page-layout><style:style style:name=\"stub\" style:family=\"paragraph\" "
       "style:parent-style-name=\"Standard\" style:master-page-name=\"Stub\"/></office:automatic-styles>"},
      {"</office:master-styles>",
       "<style:master-page style:name=\"Stub\" style:page-layout-name=\"stubpage\"/></office:master-styles>"},
      {"</text:p></office:text>", "</text:p><text:p text:style-name=\"stub\">存根联</text:p></office:text>"},
  });
  const auto templateSizes = pageSizesOf(templatePath(), workspace);
  ASSERT_EQ(templateSizes.size(), 2u);
  ASSERT_NE(templateSizes[0], templateSizes[1]) << "the two sections have one page size";
  writeRoster(rosterBook(classesOfSizes({3}), {tick}));
  const auto outcome = run();
  ASSERT_FALSE(outcome.message) << outcome.message->text.toStdString();
  const auto sizes = pageSizesOf(workspace.path(QStringLiteral("out/01.doc")), workspace);
  ASSERT_EQ(sizes.size(), 6u);
  for (size_t p = 0; p < sizes.size(); ++p) {
    EXPECT_NEAR(sizes[p].width(), templateSizes[p % 2].width(), 1.0) << "page " << p + 1;
    EXPECT_NEAR(sizes[p].height(), templateSizes[p % 2].height(), 1.0) << "page " << p + 1;
  }
}

// Word's section "start at 1", with the page number in the footer: every record prints
// on a page of its own, no blank page between, each footer "第1页" as on the template,
// and the run does not wait on the office.
TEST_F(CertificateTest, ATemplateThatRestartsItsPageNumbersPrintsEachRecordOnOnePage) {
  writeChangedTemplate({
      {"</office:automatic-styles>",
       "<style:style style:name=\"restart\" style:family=\"paragraph\" style:parent-style-name=\"Standard\" "
       "style:master-page-name=\"Standard\"><style:paragraph-properties style:page-number=\"1\"/></style:style>"
       "</office:automatic-styles>"},
      {"style:page-layout-name=\"page\">",
       "style:page-layout-name=\"page\"><style:footer><text:p>第<text:page-number text:select-page=\"current\">1"
       "</text:page-number>页</text:p></style:footer>"},
      {"<office:body><office:text><text:p text:style-name=\"Standard\">",
       "<office:body><office:text><text:p text:style-name=\"restart\">"},
  });
  writeRoster(rosterBook(classesOfSizes({5}, false), {tick}));
  QElapsedTimer timer;
  timer.start();
  const auto outcome = run();
  ASSERT_FALSE(outcome.message) << outcome.message->text.toStdString();
  EXPECT_LT(timer.elapsed(), 30000) << "the run waited on the office";
  const auto pages = pdfPagesOf(workspace.path(QStringLiteral("out/01.doc")));
  ASSERT_EQ(pages.size(), 5u) << "a blank page between records, or a record missing";
  for (size_t p = 0; p < pages.size(); ++p) {
    EXPECT_TRUE(findWord(pages[p], QStringLiteral("第1页")))
        << "page " << p + 1 << ": " << pageText(pages[p]).toStdString();
  }
}

// A certificate and its stub, two pages of two page styles, each with its page number
// in the footer, numbering restarted at 1: every record restarts, for the restart
// lands on an odd page, and prints "第1页" and "第2页" on its own two pages, no blank
// page between.
TEST_F(CertificateTest, ATwoPageTemplateRestartsItsPageNumbersAtEveryRecord) {
  const QString footer = QStringLiteral(
      "<style:footer><text:p>第<text:page-number text:select-page=\"current\">1</text:page-number>页</text:p>"
      "</style:footer>");
  writeChangedTemplate({
      {"</office:automatic-styles>",
       "<style:page-layout style:name=\"stubpage\"><style:page-layout-properties fo:page-width=\"10cm\" "
       "fo:page-height=\"21cm\" fo:margin-top=\"1cm\" fo:margin-bottom=\"1cm\" fo:margin-left=\"1cm\" "
       "fo:margin-right=\"1cm\"/></style:page-layout><style:style style:name=\"stub\" style:family=\"paragraph\" "
       "style:parent-style-name=\"Standard\" style:master-page-name=\"Stub\"/>"
       "<style:style style:name=\"restart\" style:family=\"paragraph\" style:parent-style-name=\"Standard\" "
       "style:master-page-name=\"Standard\"><style:paragraph-properties style:page-number=\"1\"/></style:style>"
       "</office:automatic-styles>"},
      {"style:page-layout-name=\"page\">", "style:page-layout-name=\"page\">" + footer},
      {"</office:master-styles>", "<style:master-page style:name=\"Stub\" style:page-layout-name=\"stubpage\">" +
                                      footer + "</style:master-page></office:master-styles>"},
      {"<office:body><office:text><text:p text:style-name=\"Standard\">",
       "<office:body><office:text><text:p text:style-name=\"restart\">"},
      {"</text:p></office:text>", "</text:p><text:p text:style-name=\"stub\">存根联</text:p></office:text>"},
  });
  const auto pages = runThreeRecords();
  ASSERT_EQ(pages.size(), 6u) << "a blank page between records, or a record missing";
  for (size_t p = 0; p < pages.size(); ++p) {
    const QString expected = p % 2 == 0 ? QStringLiteral("第1页") : QStringLiteral("第2页");
    EXPECT_TRUE(findWord(pages[p], expected)) << "page " << p + 1 << ": " << pageText(pages[p]).toStdString();
  }
}

// A certificate of three pages, the second begun by a page break, the third where the
// second is full, the page number and count in the footer: every record's pages show
// "第1页" to "第3页" and "共3页", wherever the record begins, with no blank page.
TEST_F(CertificateTest, ALongerTemplatesFooterCountsEachRecordsOwnPages) {
  QString overflow;
  for (int line = 1; line <= 30; ++line) overflow += QStringLiteral("<text:p>续页第%1行</text:p>").arg(line);
  writeChangedTemplate({
      {"</office:automatic-styles>",
       "<style:style style:name=\"next\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
       "<style:paragraph-properties fo:break-before=\"page\"/></style:style></office:automatic-styles>"},
      {"style:page-layout-name=\"page\">",
       "style:page-layout-name=\"page\"><style:footer><text:p>第<text:page-number text:select-page=\"current\">1"
       "</text:page-number>页 共<text:page-count>3</text:page-count>页</text:p></style:footer>"},
      {"</text:p></office:text>",
       "</text:p><text:p text:style-name=\"next\">第二联</text:p>" + overflow + "</office:text>"},
  });
  ASSERT_EQ(pdfPagesOf(templatePath()).size(), 3u);
  const auto pages = runThreeRecords();
  ASSERT_EQ(pages.size(), 9u) << "a blank page between records, or a record missing";
  for (size_t p = 0; p < pages.size(); ++p) {
    const QString number = QStringLiteral("第%1页").arg(p % 3 + 1);
    EXPECT_TRUE(findWord(pages[p], number) && findWord(pages[p], QStringLiteral("共3页")))
        << "page " << p + 1 << ": " << pageText(pages[p]).toStdString();
  }
}

// A chart embedded in the certificate, as a document of its own inside its frame: a
// bar chart of two series over three classes, titled 各班人数.
QString embeddedChart() {
  QString rows;
  const std::pair<const char*, std::pair<int, int>> values[] = {{"甲班", {1, 2}}, {"乙班", {3, 4}}, {"丙班", {5, 1}}};
  for (const auto& [label, counts] : values) {
    rows += QStringLiteral(
                "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>%1</text:p>"
                "</table:table-cell><table:table-cell office:value-type=\"float\" office:value=\"%2\"/>"
                "<table:table-cell office:value-type=\"float\" office:value=\"%3\"/></table:table-row>")
                .arg(QString::fromUtf8(label))
                .arg(counts.first)
                .arg(counts.second);
  }
  return QStringLiteral(
             "<draw:frame draw:name=\"图表1\" text:anchor-type=\"paragraph\" svg:x=\"3cm\" svg:y=\"6cm\" "
             "svg:width=\"8cm\" svg:height=\"5cm\" draw:z-index=\"20\"><draw:object><office:document "
             "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\" "
             "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
             "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\" "
             "office:mimetype=\"application/vnd.oasis.opendocument.chart\"><office:body><office:chart>"
             "<chart:chart svg:width=\"8cm\" svg:height=\"5cm\" chart:class=\"chart:bar\">"
             "<chart:title><text:p>各班人数</text:p></chart:title>"
             "<chart:plot-area table:cell-range-address=\"local-table.$A$1:.$C$4\" "
             "chart:data-source-has-labels=\"both\"><chart:axis chart:dimension=\"x\" chart:name=\"primary-x\">"
             "<chart:categories table:cell-range-address=\"local-table.$A$2:.$A$4\"/></chart:axis>"
             "<chart:axis chart:dimension=\"y\" chart:name=\"primary-y\"/>"
             "<chart:series chart:values-cell-range-address=\"local-table.$B$2:.$B$4\" "
             "chart:label-cell-address=\"local-table.$B$1\"/>"
             "<chart:series chart:values-cell-range-address=\"local-table.$C$2:.$C$4\" "
             "chart:label-cell-address=\"local-table.$C$1\"/></chart:plot-area>"
             "<table:table table:name=\"local-table\"><table:table-header-columns><table:table-column/>"
             "</table:table-header-columns><table:table-columns><table:table-column "
             "table:number-columns-repeated=\"2\"/></table:table-columns><table:table-header-rows><table:table-row>"
             "<table:table-cell/><table:table-cell office:value-type=\"string\"><text:p>男</text:p>"
             "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>女</text:p>"
             "</table:table-cell></table:table-row></table:table-header-rows><table:table-rows>%1"
             "</table:table-rows></table:table></chart:chart></office:chart></office:body></office:document>"
             "</draw:object></draw:frame>")
      .arg(rows);
}

// An embedded chart prints as the template shows it, in every certificate and in the
// PDF exported beside them: its title stands where it stands on the template.
TEST_F(CertificateTest, AnEmbeddedChartPrintsAsTheTemplateShowsIt) {
  writeChangedTemplate({{"<office:body><office:text><text:p text:style-name=\"Standard\">",
                         "<office:body><office:text><text:p text:style-name=\"Standard\">" + embeddedChart()}});
  const auto reference = referencePages(templatePath());
  ASSERT_FALSE(reference.empty());
  ASSERT_TRUE(findWord(reference[0], QStringLiteral("各班人数"))) << "the template shows no chart";
  writeRoster(rosterBook(classesOfSizes({3}), {tick}));
  auto inputs = runInputs(workspace.root());
  inputs.pdfFolder = outputFolder();
  const auto outcome = generation::runGeneration(inputs, sharedEngine());
  ASSERT_FALSE(outcome.message) << outcome.message->text.toStdString();
  const std::pair<const char*, std::vector<PdfPage>> documents[] = {
      {"01.doc", pdfPagesOf(workspace.path(QStringLiteral("out/01.doc")))},
      {"01.pdf", pdfWordsOf(workspace.path(QStringLiteral("out/01.pdf")))}};
  for (const auto& [document, pages] : documents) {
    SCOPED_TRACE(document);
    ASSERT_EQ(pages.size(), 3u);
    for (size_t p = 0; p < pages.size(); ++p) {
      expectSamePlace(reference[0], pages[p], QStringLiteral("各班人数"), static_cast<int>(p) + 1);
    }
  }
}

// A certificate and a stub in one page style whose first page has a header of its own
// (and so no footer), the page number in the footer: every record's first page has the
// first page's header, its second the other and its footer, as on the template.
TEST_F(CertificateTest, AFirstPageHeaderStandsOnEveryRecordsFirstPage) {
  writeChangedTemplate({
      {"</office:automatic-styles>",
       "<style:style style:name=\"next\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
       "<style:paragraph-properties fo:break-before=\"page\"/></style:style></office:automatic-styles>"},
      {"style:page-layout-name=\"page\">",
       "style:page-layout-name=\"page\"><style:header><text:p>其他页页眉</text:p></style:header>"
       "<style:header-first><text:p>首页页眉</text:p></style:header-first><style:footer><text:p>第"
       "<text:page-number text:select-page=\"current\">1</text:page-number>页</text:p></style:footer>"},
      {"</text:p></office:text>", "</text:p><text:p text:style-name=\"next\">存根联</text:p></office:text>"},
  });
  const auto templatePages = pdfPagesOf(templatePath());
  ASSERT_EQ(templatePages.size(), 2u);
  ASSERT_TRUE(findWord(templatePages[0], QStringLiteral("首页页眉"))) << pageText(templatePages[0]).toStdString();
  ASSERT_TRUE(findWord(templatePages[1], QStringLiteral("其他页页眉"))) << pageText(templatePages[1]).toStdString();
  ASSERT_TRUE(findWord(templatePages[1], QStringLiteral("第2页"))) << pageText(templatePages[1]).toStdString();
  const auto pages = runThreeRecords();
  ASSERT_EQ(pages.size(), 6u);
  for (size_t p = 0; p < pages.size(); ++p) {
    for (const char* word : {"首页页眉", "其他页页眉", "第1页", "第2页"}) {
      EXPECT_EQ(findWord(pages[p], word) != nullptr, findWord(templatePages[p % 2], word) != nullptr)
          << word << " on page " << p + 1 << ": " << pageText(pages[p]).toStdString();
    }
  }
}

// A school emblem drawn as a Windows metafile: a blue disc on a page of 1000 units.
QByteArray metafileEmblem() {
  QByteArray wmf;
  QDataStream out(&wmf, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  const quint16 placeable[] = {0xCDD7, 0x9AC6, 0, 0, 0, 1000, 1000, 1440, 0, 0};
  quint16 checksum = 0;
  for (quint16 word : placeable) {
    out << word;
    checksum ^= word;
  }
  out << checksum;
  const std::vector<std::vector<quint16>> records{
      {0x020B, 0, 0},                // window origin
      {0x020C, 1000, 1000},          // window extent
      {0x02FC, 0, 0x00FF, 0, 0},     // a solid blue brush
      {0x012D, 0},                   // selected
      {0x0418, 900, 900, 100, 100},  // the disc
      {0x0000},                      // end
  };
  quint32 words = 9;
  for (const auto& record : records) words += 2 + static_cast<quint32>(record.size());
  out << quint16(1) << quint16(9) << quint16(0x0300) << words << quint16(1) << quint32(7) << quint16(0);
  for (const auto& record : records) {
    out << quint32(2 + record.size());
    for (quint16 word : record) out << word;
  }
  return wmf;
}

// The same emblem as an enhanced metafile: a blue disc in a frame of 8 cm.
QByteArray enhancedMetafileEmblem() {
  QByteArray emf;
  QDataStream out(&emf, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  const std::vector<std::vector<qint32>> records{
      {39, 24, 1, 0, 0x00FF0000, 0},  // a solid blue brush (colour as BGR)
      {37, 12, 1},                    // selected
      {42, 24, 100, 100, 900, 900},   // the disc
      {14, 20, 0, 16, 20},            // end
  };
  qint32 bytes = 108;
  for (const auto& record : records) bytes += record.at(1);
  // The header: bounds in pixels, frame in hundredths of a millimetre, " EMF", version,
  // size, records, handles, no description or palette, the reference device.
  for (qint32 value : {1, 108, 100, 100, 899, 899, 3125, 3125, 28125, 28125, 0x464D4520, 0x10000, bytes,
                       static_cast<qint32>(records.size()) + 1}) {
    out << value;
  }
  out << quint16(2) << quint16(0);
  for (qint32 value : {0, 0, 0, 1024, 768, 320, 240, 0, 0, 0, 320000, 240000}) out << value;
  for (const auto& record : records) {
    for (qint32 value : record) out << value;
  }
  return emf;
}

// The pictures of a document, as the engine stores them in flat ODF: each its kind, as
// its first bytes tell (the engine labels an enhanced metafile a Windows one), and its
// data.
QStringList picturesOf(const QString& path) {
  QStringList pictures;
  static const QRegularExpression data(
      QStringLiteral("<draw:image[^>]*>\\s*<office:binary-data>([^<]+)</office:binary-data>"));
  for (const auto& match : data.globalMatch(flatXmlOf(path, QStringLiteral("OpenDocument Text Flat XML")))) {
    const QString base64 = match.captured(1).remove(QRegularExpression("\\s"));
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    // A Windows metafile with or without its placeable header.
    const bool windowsMetafile =
        bytes.startsWith("\xD7\xCD\xC6\x9A") || bytes.startsWith(QByteArray("\x01\x00\x09\x00", 4));
    const QString kind = windowsMetafile               ? QStringLiteral("wmf")
                         : bytes.mid(40, 4) == " EMF"  ? QStringLiteral("emf")
                         : bytes.startsWith("\x89PNG") ? QStringLiteral("png")
                                                       : QStringLiteral("other");
    pictures << kind + QLatin1Char(' ') + base64;
  }
  return pictures;
}

// A vector emblem stays a vector: every certificate carries the picture the template's
// own load and store keeps, byte for byte, and no bitmap stands in for it.
TEST_F(CertificateTest, AVectorEmblemStaysTheSamePicture) {
  for (const auto& [kind, picture] : {std::pair{QStringLiteral("wmf "), metafileEmblem()},
                                      std::pair{QStringLiteral("emf "), enhancedMetafileEmblem()}}) {
    SCOPED_TRACE(kind.toStdString());
    const QString emblem = QString::fromLatin1(picture.toBase64());
    writeChangedTemplate({{"<text:p text:style-name=\"Standard\">",
                           "<text:p text:style-name=\"Standard\"><draw:frame draw:name=\"校徽\" "
                           "text:anchor-type=\"as-char\" svg:width=\"2cm\" svg:height=\"2cm\"><draw:image>"
                           "<office:binary-data>" +
                               emblem + "</office:binary-data></draw:image></draw:frame>"}});
    const QString stored = workspace.path(QStringLiteral("stored.doc"));
    convertDocument(templatePath(), stored, QStringLiteral("MS Word 97"));
    const QStringList kept = picturesOf(stored);
    ASSERT_FALSE(kept.filter(kind).isEmpty()) << kept.join('\n').toStdString().substr(0, 200);
    writeRoster(rosterBook(classesOfSizes({2}), {tick}));
    const auto outcome = run();
    ASSERT_FALSE(outcome.message) << outcome.message->text.toStdString();
    const QStringList printed = picturesOf(workspace.path(QStringLiteral("out/01.doc")));
    EXPECT_EQ(printed.filter(kind).size(), 2) << "a bitmap stood in for the metafile";
    ASSERT_EQ(printed.size(), 2 * kept.size()) << "one emblem per certificate";
    for (const QString& each : printed) {
      EXPECT_TRUE(kept.contains(each)) << each.left(60).toStdString();
    }
  }
}

// A Word document's picture drawn as an enhanced metafile comes out in every certificate
// as the document's own load and store keeps it, byte for byte: no bitmap stands in.
// (Read back, the office gives each metafile a bitmap beside it, the stored one too.)
TEST_F(CertificateTest, AWordMadeVectorPictureStaysTheSamePicture) {
  const QString copy = workspace.copyRealFile("word-vector-picture.doc");
  const QString stored = workspace.path(QStringLiteral("stored.doc"));
  convertDocument(copy, stored, QStringLiteral("MS Word 97"));
  const QStringList kept = picturesOf(stored);
  ASSERT_EQ(kept.filter(QStringLiteral("emf ")).size(), 1) << "Word's picture is no enhanced metafile here";
  const QString merged = workspace.path(QStringLiteral("out/01.doc"));
  mergeThreeRecords(copy, merged);
  const QStringList printed = picturesOf(merged);
  EXPECT_EQ(printed.filter(QStringLiteral("emf ")).size(), 3) << "a bitmap stood in for the metafile";
  ASSERT_EQ(printed.size(), 3 * kept.size());
  for (const QString& each : printed) EXPECT_TRUE(kept.contains(each)) << each.left(60).toStdString();
}

// A placeholder formatted in pieces (the name 22 pt red between plain 12 pt brackets)
// prints its value in the name's format, in text frames and drawing shapes alike.
TEST_F(CertificateTest, AValueTakesTheFormatOfThePlaceholdersName) {
  for (BoxKind kind : {BoxKind::Frame, BoxKind::Shape}) {
    SCOPED_TRACE(kind == BoxKind::Frame ? "text frames" : "drawing shapes");
    std::vector<Box> boxes{{QStringLiteral("《姓名》"), 2.0, 3.0, 8.0, 2.0}, {QStringLiteral("《性别》"), 12.0, 3.0}};
    boxes[0].nameInItsOwnFormat = true;
    writeTemplate(boxes, {}, kind);
    writeRoster(rosterBook({{num(1), txt(idNumber(2007, 12, 25, 3)), num(1), QStringLiteral("王小明")}}, {tick}));
    ASSERT_FALSE(run().message);
    const auto page = pdfPagesOf(workspace.path("out/01.doc")).at(0);
    const PdfWord* name = findWord(page, QStringLiteral("王小明"));
    const PdfWord* sex = findWord(page, QStringLiteral("男"));
    ASSERT_TRUE(name && sex) << pageText(page).toStdString();
    // 22 pt against 12 pt: the name's glyphs stand well over one and a half times as high.
    EXPECT_GT(name->box.height(), 1.5 * sex->box.height()) << name->box.height() << " vs " << sex->box.height();
  }
}

TEST_F(CertificateTest, ValuesStandWhereTheirPlaceholdersStood) {
  for (BoxKind kind : {BoxKind::Frame, BoxKind::Shape}) {
    SCOPED_TRACE(kind == BoxKind::Frame ? "text frames" : "drawing shapes");
    writeTemplate(standardBoxes(), {}, kind);
    writeRoster(rosterBook({{num(1), txt(idNumber(2007, 12, 25, 3)), num(1), QStringLiteral("王小明")}}, {tick}));
    ASSERT_FALSE(run().message);
    const auto templatePage = pdfPagesOf(templatePath()).at(0);
    const auto page = pdfPagesOf(workspace.path("out/01.doc")).at(0);
    // Centred in the same box, a value shares its placeholder's centre and line.
    const std::vector<std::pair<QString, QString>> pairs{{"《姓名》", "王小明"},
                                                         {"《性别》", "男"},
                                                         {"《出生年》", "二○○七"},
                                                         {"《出生月》", "十二"},
                                                         {"《出生日》", "廿五"}};
    for (const auto& [placeholder, value] : pairs) {
      const PdfWord* before = findWord(templatePage, placeholder);
      const PdfWord* after = findWord(page, value);
      ASSERT_TRUE(before && after) << value.toStdString();
      EXPECT_NEAR(after->box.center().x(), before->box.center().x(), 0.5) << value.toStdString();
      // Glyphs of other characters may come from another font with other metrics.
      EXPECT_NEAR(after->box.bottom(), before->box.bottom(), 0.5) << value.toStdString();
    }
    for (const char* unchanged : {"毕业证书", "《班主任》"}) expectSamePlace(templatePage, page, unchanged, 1);
  }
}

// The sample a teacher starts from: every placeholder stands whole on one line of its
// box, as the longest value of each needs to.
TEST_F(CertificateTest, TheSampleTemplatesBoxesHoldTheirPlaceholdersOnOneLine) {
  const auto pages = pdfPagesOf(QCoreApplication::applicationDirPath() + QStringLiteral("/毕业证.dot"));
  ASSERT_EQ(pages.size(), 1u);
  // The page's lines, each read left to right; a digit after Chinese may be a word of
  // its own in another font, on the same line.
  std::map<int, std::vector<const PdfWord*>> lines;
  for (const PdfWord& word : pages[0]) lines[qRound(word.box.bottom())].push_back(&word);
  QStringList lineTexts;
  for (auto& [bottom, words] : lines) {
    std::sort(words.begin(), words.end(), [](auto* a, auto* b) { return a->box.left() < b->box.left(); });
    QString text;
    for (const PdfWord* word : words) text += word->text;
    lineTexts << text;
  }
  for (const char* placeholder : {"《姓名》", "《性别》", "《出生年》", "《出生月》", "《出生日》", "《日期1》",
                                  "《日期2》", "《学籍号》", "《编号》", "《日期》"}) {
    EXPECT_TRUE(lineTexts.join(QLatin1Char('\n')).contains(QString::fromUtf8(placeholder)))
        << placeholder << " is broken across lines:\n"
        << lineTexts.join(QLatin1Char('\n')).toStdString();
  }
}

TEST_F(CertificateTest, ValuesThatNeedEscapingArriveAsTheyStandInTheSheet) {
  writeTemplate(standardBoxes());
  const std::vector<QString> values{"A&B <c> \"d\"", "  lead", "a  b", "tab\there", "line1\nline2", "101"};
  std::vector<Student> students;
  for (size_t i = 0; i < values.size(); ++i) {
    students.push_back({num(1), txt(idNumber(2007, 1, 1 + static_cast<int>(i), 1)), num(static_cast<double>(i)),
                        QStringLiteral("学生")});
  }
  auto book = rosterBook(students, {tick});
  for (size_t i = 0; i < values.size(); ++i) {
    book[2].rows[i + 1][2] = i + 1 == values.size() ? num(101) : txt(values[i]);  // column C, 学籍号
  }
  writeRoster(book);
  ASSERT_FALSE(run().message);
  const QString xml = flatXmlOf(workspace.path("out/01.doc"), QStringLiteral("OpenDocument Text Flat XML"));
  const QString texts = paragraphTexts(xml);
  SCOPED_TRACE(texts.toStdString());
  for (const char* expected : {"|A&B <c> \"d\"|", "|  lead|", "|a  b|", "|tab\there|", "|line1|line2|", "|101|"}) {
    EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
  }
}

TEST_F(CertificateTest, HeadersNameTheFieldsAsTheyStand) {
  writeTemplate({{QStringLiteral("《学 籍 号》"), 2, 2},
                 {QStringLiteral("《》"), 2, 4},
                 {QStringLiteral("《日期》"), 2, 6},
                 {QStringLiteral("《日期1》"), 2, 8},
                 {QStringLiteral("《日期1》"), 8, 8},
                 {QStringLiteral("《》"), 8, 4}});
  auto book = rosterBook({{num(1), txt(idNumber(2007, 1, 1, 1)), num(777), QStringLiteral("张三")}}, {tick});
  book[2].rows[0][2] = txt("学 籍 号");
  book[2].rows[0][3] = empty;  // column D has no header
  book[2].rows[0][4] = txt("日期");
  book[2].rows[1][2] = txt("S-42");
  writeRoster(book);
  ASSERT_FALSE(run().message);
  const QString text = pageText(pdfPagesOf(workspace.path("out/01.doc")).at(0));
  EXPECT_TRUE(text.contains("S-42")) << text.toStdString();
  EXPECT_EQ(text.count("777"), 2) << "the blank header's column fills both boxes of 《》";
  EXPECT_EQ(text.count("二三"), 2) << "both boxes of 《日期1》 get the year";
  EXPECT_TRUE(text.contains("张") && text.contains("三"))
      << "a header 日期 makes 《日期》 a field: " << text.toStdString();
  EXPECT_FALSE(text.contains("二○二六")) << "the year is then written nowhere";
  EXPECT_TRUE(text.contains("二三"));
}

TEST(ReplaceTexts, FollowTheCurrentYear) {
  const auto numerals = text::buildDayNumerals();
  const std::vector<std::pair<int, QStringList>> cases{
      {2018, {"二○一八", "一五", "一八", "1360827"}},
      {2000, {"二○○○", "九七", "○○", "1360827"}},
      {2023, {"二○二三", "二○", "二三", "1360827"}},
  };
  for (const auto& [year, expected] : cases) {
    EXPECT_EQ(generation::replaceTexts(year, QStringLiteral("1360827"), numerals), expected) << year;
  }
  EXPECT_EQ(generation::replaceTexts(2026, QString(), numerals).at(3), QString());
}

TEST_F(CertificateTest, ABrokenTemplateIsReportedAndTheRosterStaysSaved) {
  workspace.writeFile(QStringLiteral("毕业证.dot"), "this is no template");
  writeRoster(rosterBook(classesOfSizes({2}), {tick}));
  const auto outcome = run();
  ASSERT_TRUE(outcome.message);
  EXPECT_TRUE(outcome.message->text.startsWith(QStringLiteral("运行时错误 '"))) << outcome.message->text.toStdString();
  EXPECT_TRUE(outcome.closesWindow());
  EXPECT_TRUE(outputFiles().isEmpty());
  EXPECT_EQ(printSheet().at(1).at(0), num(1)) << "the roster was saved before the word phase";
  EXPECT_EQ(officeProcessesOfThisProcess(), 1) << "nothing but the one engine runs";
}

TEST_F(CertificateTest, AFailedSaveKeepsTheClassesBeforeItAndLeavesNoHalfDocument) {
  writeTemplate(standardBoxes());
  writeRoster(rosterBook(classesOfSizes({2, 2, 2}), {tick, empty, tick}));
  QDir().mkpath(workspace.path("out/03.doc"));  // the second class's name is taken by a folder
  const auto outcome = run();
  ASSERT_TRUE(outcome.message);
  EXPECT_TRUE(outcome.message->text.contains(QStringLiteral("03.doc"))) << outcome.message->text.toStdString();
  EXPECT_EQ(outputFiles(), QStringList({"01.doc"}));
  ASSERT_EQ(outcome.documents.size(), 1u) << "the run tells of the class it wrote";
  EXPECT_EQ(outcome.documents.front().name, QStringLiteral("01"));
  EXPECT_EQ(pdfPagesOf(workspace.path("out/01.doc")).size(), 2u);
}

// A certificate that begins with a table, as many Word templates do: every record still
// starts a page of its own.
TEST_F(CertificateTest, EveryRecordStartsAPageWhateverTheBodyBeginsWith) {
  writeChangedTemplate({{QStringLiteral("<office:text>"),
                         QStringLiteral("<office:text><table:table table:name=\"表格1\"><table:table-column/>"
                                        "<table:table-row><table:table-cell><text:p>毕业证书存根</text:p>"
                                        "</table:table-cell></table:table-row></table:table>")}});
  const auto pages = runThreeRecords();
  ASSERT_EQ(pages.size(), 3u) << "three records, three pages";
  for (size_t p = 0; p < pages.size(); ++p) {
    EXPECT_TRUE(pageText(pages[p]).contains(QStringLiteral("毕业证书存根"))) << "page " << p + 1;
  }
}

// A template of two pages, a certificate and its stub: every record takes two pages,
// its boxes on the first of them, where the template has them.
TEST_F(CertificateTest, ATemplateOfTwoPagesGivesEachRecordTwoWithItsBoxesOnTheFirst) {
  writeChangedTemplate({{QStringLiteral("</office:automatic-styles>"),
                         QStringLiteral("<style:style style:name=\"stub\" style:family=\"paragraph\">"
                                        "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
                                        "</office:automatic-styles>")},
                        {QStringLiteral("</office:text>"),
                         QStringLiteral("<text:p text:style-name=\"stub\">存根联</text:p></office:text>")}});
  const auto pages = runThreeRecords();
  const auto templatePages = pdfPagesOf(templatePath());
  ASSERT_EQ(templatePages.size(), 2u);
  ASSERT_EQ(pages.size(), 6u);
  for (size_t p = 0; p < pages.size(); p += 2) {
    for (const char* unchanged : {"毕业证书", "《班主任》"}) {
      expectSamePlace(templatePages[0], pages[p], unchanged, static_cast<int>(p) + 1);
    }
    EXPECT_EQ(findWord(pages[p + 1], QStringLiteral("毕业证书")), nullptr) << "page " << p + 2;
    EXPECT_NE(findWord(pages[p + 1], QStringLiteral("存根联")), nullptr) << "page " << p + 2;
  }
}

// Page numbers shown on a certificate and on its stub count the record's own pages, and
// restarting them costs no blank page: three records of two pages give six pages.
TEST_F(CertificateTest, PageNumbersCountEachRecordsOwnPages) {
  const QString pageNumber = QStringLiteral("<text:page-number text:select-page=\"current\">1</text:page-number>");
  writeChangedTemplate({{QStringLiteral("</office:automatic-styles>"),
                         QStringLiteral("<style:style style:name=\"stub\" style:family=\"paragraph\">"
                                        "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
                                        "</office:automatic-styles>")},
                        {QStringLiteral("毕业证书"), QStringLiteral("毕业证书 第%1页").arg(pageNumber)},
                        {QStringLiteral("</office:text>"),
                         QStringLiteral("<text:p text:style-name=\"stub\">存根联 第%1页 共<text:page-count>2"
                                        "</text:page-count>页</text:p></office:text>")
                             .arg(pageNumber)}});
  const auto pages = runThreeRecords();
  ASSERT_EQ(pages.size(), 6u);
  for (size_t p = 0; p < pages.size(); p += 2) {
    EXPECT_TRUE(pageText(pages[p]).contains(QStringLiteral("第 1 页"))) << pageText(pages[p]).toStdString();
    EXPECT_TRUE(pageText(pages[p + 1]).contains(QStringLiteral("第 2 页 共 2 页")))
        << pageText(pages[p + 1]).toStdString();
  }
}

// The classes spread over four instances come out as they do from one: the same files,
// the same pages, the same words at the same places; the helpers end with the merge.
TEST_F(CertificateTest, SeveralInstancesWriteTheSameDocumentsAsOne) {
  writeTemplate(standardBoxes());
  writeRoster(rosterBook(classesOfSizes({5, 6, 4, 7}), {tick, tick, tick, tick}));
  const auto printed = std::get<generation::PrintedSelection>(prepare());
  auto documents = [&](int instances) {
    const QString folder = workspace.path(QStringLiteral("out-%1").arg(instances));
    QDir().mkpath(folder);
    linkedEngine().setInstanceLimit(instances);
    sharedEngine()->classesComing(4);
    linkedEngine().setInstanceLimit(office::lo::kMaxInstances);
    auto word = sharedEngine()->startWordProcessor();
    auto& document = word->newDocument(templatePath());
    document.attachDataSource(rosterPath(), QStringLiteral("打印"), printed.rows);
    generation::prepareTemplate(document, printed.fieldNames,
                                generation::replaceTexts(2026, QStringLiteral("1360827"), text::buildDayNumerals()));
    generation::mergeClasses(document, printed, folder);
    EXPECT_EQ(officeProcessesOfThisProcess(), instances);
    word->quit();
    EXPECT_EQ(officeProcessesOfThisProcess(), 1) << "the helpers outlived their word processor";
    std::map<QString, std::vector<PdfPage>> pages;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) pages[name] = pdfPagesOf(folder + "/" + name);
    return pages;
  };
  const auto one = documents(1);
  const auto four = documents(4);
  ASSERT_EQ(one.size(), 4u);
  ASSERT_EQ(four.size(), one.size());
  for (const auto& [name, pages] : one) {
    const auto& other = four.at(name);
    ASSERT_EQ(other.size(), pages.size()) << name.toStdString();
    for (size_t p = 0; p < pages.size(); ++p) {
      ASSERT_EQ(other[p].size(), pages[p].size()) << name.toStdString() << " page " << p + 1;
      for (size_t w = 0; w < pages[p].size(); ++w) {
        EXPECT_EQ(other[p][w].text, pages[p][w].text);
        EXPECT_NEAR(other[p][w].box.left(), pages[p][w].box.left(), kPointTolerance);
        EXPECT_NEAR(other[p][w].box.top(), pages[p][w].box.top(), kPointTolerance);
      }
    }
  }
}

}  // namespace

// Each certificate is read back as it prints before any is written: what does not print
// as the template shows it is refused, naming the students.

// A name longer than its box prints cut: refused with the row, the name and how much
// the box holds, nothing written; written when the teacher, asked, says so.
TEST_F(CertificateTest, AValueTooLongForItsBoxIsWrittenOnlyWhenTheTeacherSaysSo) {
  writeTemplate({{QStringLiteral("《姓名》"), 2.0, 3.0, 1.8, 0.7}, {QStringLiteral("《性别》"), 7.0, 3.0}});
  const QString longName = QStringLiteral("阿依努尔古丽");
  writeRoster(rosterBook({{num(1), txt(idNumber(2007, 1, 2, 1)), num(1), QStringLiteral("王小明")},
                          {num(1), txt(idNumber(2007, 3, 4, 2)), num(2), longName}},
                         {tick}));
  auto inputs = runInputs(workspace.root());
  const auto refused = generation::runGeneration(inputs, sharedEngine());
  ASSERT_TRUE(refused.message);
  const QString said = refused.message->text;
  EXPECT_TRUE(said.contains(QStringLiteral("第3行 %1:姓名在证书上放不下(文本框 《姓名》 ").arg(longName)))
      << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("王小明"))) << "a name that fits is not named";
  EXPECT_FALSE(refused.closesWindow());
  EXPECT_TRUE(outputFiles().isEmpty()) << outputFiles().join(' ').toStdString();

  QString asked;
  inputs.printCutValues = [&](const QString& question) {
    asked = question;
    return true;
  };
  const auto written = generation::runGeneration(inputs, sharedEngine());
  ASSERT_FALSE(written.message) << written.message->text.toStdString();
  EXPECT_TRUE(asked.contains(longName)) << asked.toStdString();
  EXPECT_EQ(outputFiles(), QStringList({"01.doc"}));
}

// A character that no installed font draws (a private-use character a school made for
// a name) would print as a blank: refused, never asked about.
TEST_F(CertificateTest, ANameWithACharacterNoFontDrawsIsRefusedNamingTheStudent) {
  writeTemplate(standardBoxes());
  // A private-use character that no face of this machine's has a glyph for.
  const QChar privateUse(0xEE00);
  const QString made = QStringLiteral("王") + privateUse + QStringLiteral("丽");
  writeRoster(rosterBook({{num(1), txt(idNumber(2007, 1, 2, 1)), num(1), made}}, {tick}));
  auto inputs = runInputs(workspace.root());
  bool asked = false;
  inputs.printCutValues = [&](const QString&) { return asked = true; };
  const auto outcome = generation::runGeneration(inputs, sharedEngine());
  ASSERT_TRUE(outcome.message);
  EXPECT_TRUE(
      outcome.message->text.contains(QStringLiteral("第2行 %1:姓名中的“%2”没有字体能印出来").arg(made, privateUse)))
      << outcome.message->text.toStdString();
  EXPECT_FALSE(asked);
  EXPECT_TRUE(outputFiles().isEmpty());
}

// The proof itself, on two real layouts: the template's, and a certificate whose name
// stands 2 mm lower, whose ID is cut and whose title reads otherwise.
TEST_F(CertificateTest, TheProofFindsAValueOutOfPlaceCutOrFixedWordsChanged) {
  auto layoutOf = [&](const std::vector<Box>& boxes) {
    const QString source = workspace.writeFile(QStringLiteral("layout.fodt"), certificateTemplate(boxes));
    const QString pdf = workspace.path(QStringLiteral("layout.pdf"));
    convertDocument(source, pdf, QStringLiteral("writer_pdf_Export"));
    QString error;
    auto pages = office::pdf::readPrintedPages(pdf, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return pages;
  };
  const std::vector<Box> promised{{QStringLiteral("毕业证书"), 7.0, 1.0, 6.0},
                                  {QStringLiteral("《姓名》"), 2.0, 3.0},
                                  {QStringLiteral("《学籍号》"), 2.0, 6.0, 8.0},
                                  {QStringLiteral("《性别》"), 12.0, 3.0}};
  generation::TemplatePrint print;
  for (const Box& box : promised) print.boxTexts << box.text;
  print.pages = layoutOf(promised);
  const QString id = QStringLiteral("G110101200701021234");
  const generation::PlaceholderValue valueOf = [&](int, const QString& name) -> std::optional<QString> {
    if (name == QStringLiteral("姓名")) return QStringLiteral("王小明");
    if (name == QStringLiteral("学籍号")) return id;
    if (name == QStringLiteral("性别")) return QStringLiteral("男");
    return std::nullopt;
  };
  const auto faultsOf = [&](const std::vector<Box>& printed) {
    QStringList said;
    for (const auto& fault : generation::proveClass(print, layoutOf(printed), 1, 1, valueOf)) {
      said << QStringLiteral("%1 %2").arg(fault.kind).arg(fault.what);
    }
    return said;
  };
  EXPECT_EQ(faultsOf({{QStringLiteral("毕业证书"), 7.0, 1.0, 6.0},
                      {QStringLiteral("王小明"), 2.0, 3.0},
                      {id, 2.0, 6.0, 8.0},
                      {QStringLiteral("男"), 12.0, 3.0}}),
            QStringList())
      << "the values in the placeholders' places";
  const QStringList faults = faultsOf({{QStringLiteral("毕业证"), 7.0, 1.0, 6.0},
                                       {QStringLiteral("王小明"), 2.0, 3.2},
                                       {id.left(12), 2.0, 6.0, 8.0},
                                       {QStringLiteral("男"), 12.02, 3.0}});
  EXPECT_EQ(
      faults,
      QStringList(
          {QStringLiteral("%1 模板中的文字“毕业证书”没有按模板完整印出").arg(generation::ProofFault::FixedTextChanged),
           QStringLiteral("%1 姓名没有印在模板中 《姓名》 的位置上(偏了 2.0 毫米)")
               .arg(generation::ProofFault::Misplaced),
           QStringLiteral("%1 学籍号在证书上放不下(文本框 《学籍号》 只印得出 12 个字)")
               .arg(generation::ProofFault::Cut),
           QStringLiteral("%1 性别没有印在模板中 《性别》 的位置上(偏了 0.2 毫米)")
               .arg(generation::ProofFault::Misplaced)}));
  const auto twoPages = layoutOf(promised);
  std::vector<office::pdf::PrintedPage> short_{twoPages.front()};
  EXPECT_EQ(generation::proveClass(print, short_, 1, 2, valueOf).front().kind, generation::ProofFault::PagesWrong)
      << "a class of two on one page";
}

// Mirrored margins (inner 1 cm, outer 3.5 cm) with boxes placed within them: every
// certificate prints where the template's first page shows its boxes, the second and
// the third as the first.
TEST_F(CertificateTest, MirroredMarginsPrintEveryCertificateAtTheTemplatesPlace) {
  writeChangedTemplate(
      {{QStringLiteral("<style:page-layout style:name=\"page\">"),
        QStringLiteral("<style:page-layout style:name=\"page\" style:page-usage=\"mirrored\">")},
       {QStringLiteral("fo:margin-right=\"1cm\""), QStringLiteral("fo:margin-right=\"3.5cm\"")},
       {QStringLiteral("style:horizontal-rel=\"page\""), QStringLiteral("style:horizontal-rel=\"page-content\"")}});
  const auto pages = runThreeRecords();
  ASSERT_EQ(pages.size(), 3u);
  const auto templatePage = pdfPagesOf(templatePath()).at(0);
  for (int page : {1, 2}) {
    for (const char* unchanged : {"毕业证书", "《班主任》"})
      expectSamePlace(templatePage, pages[page], unchanged, page + 1);
  }
}

// A template set in 楷体_GB2312, which Linux lacks, prints in the Kai face of the
// replacement table, not in the sans fontconfig falls back to; a font the table does
// not know either is named to the teacher with the face that prints it.
TEST_F(CertificateTest, TheTemplatesFontsPrintInFacesOfTheirStyleOrAreNamed) {
  const QString declared = QStringLiteral("svg:font-family=\"'Noto Serif CJK SC'\"");
  for (const auto& [font, printedFont, told] : std::vector<std::tuple<QString, QString, bool>>{
           {QStringLiteral("楷体_GB2312"), QStringLiteral("GBZenKai"), false},
           {QStringLiteral("SimHei"), QStringLiteral("WenQuanYi"), false},
           {QStringLiteral("方正舒体"), QString(), true}}) {
    SCOPED_TRACE(font.toStdString());
    writeChangedTemplate({{declared, QStringLiteral("svg:font-family=\"%1\"").arg(font)}});
    writeRoster(rosterBook(classesOfSizes({2}), {tick}));
    const auto outcome = run();
    ASSERT_FALSE(outcome.message) << outcome.message->text.toStdString();
    const QString notices = outcome.notices.join('\n');
    EXPECT_EQ(notices.contains(QStringLiteral("模板中的字体“%1”本机没有安装,证书上用“").arg(font)), told)
        << notices.toStdString();
    if (printedFont.isEmpty()) continue;
    const QString pdf = workspace.path(QStringLiteral("fonts.pdf"));
    convertDocument(workspace.path(QStringLiteral("out/01.doc")), pdf, QStringLiteral("writer_pdf_Export"));
    QString error;
    const auto pages = office::pdf::readPrintedPages(pdf, error);
    ASSERT_FALSE(pages.empty()) << error.toStdString();
    QStringList fonts;
    for (const auto& character : pages[0].characters) {
      if (character.text == QStringLiteral("毕") && !fonts.contains(character.font)) fonts << character.font;
    }
    EXPECT_EQ(fonts.size(), 1);
    EXPECT_TRUE(fonts.value(0).startsWith(printedFont)) << fonts.join(' ').toStdString();
  }
}

// A placeholder formatted in pieces, 《 red, 出 bold, 生年 plain and 》 blue: the value
// in the written document, as the office reads it back, is bold and neither red nor
// blue, the format of the name's first character.
TEST_F(CertificateTest, APlaceholderInPiecesGivesTheWrittenValueItsNamesFirstFormat) {
  writeChangedTemplate(
      {{QStringLiteral("<text:p text:style-name=\"value\">《出生年》</text:p>"),
        QStringLiteral("<text:p text:style-name=\"value\"><text:span text:style-name=\"red\">《</text:span>"
                       "<text:span text:style-name=\"bold\">出</text:span>生年"
                       "<text:span text:style-name=\"blue\">》</text:span></text:p>")},
       {QStringLiteral("</office:automatic-styles>"),
        QStringLiteral(
            "<style:style style:name=\"red\" style:family=\"text\"><style:text-properties "
            "fo:color=\"#ff0000\"/></style:style><style:style style:name=\"bold\" style:family=\"text\">"
            "<style:text-properties fo:font-weight=\"bold\" style:font-weight-asian=\"bold\"/></style:style>"
            "<style:style style:name=\"blue\" style:family=\"text\"><style:text-properties "
            "fo:color=\"#0000ff\" style:text-underline-style=\"solid\"/></style:style></office:automatic-styles>")}});
  writeRoster(rosterBook({{num(1), txt(idNumber(2007, 12, 25, 3)), num(1), QStringLiteral("王小明")}}, {tick}));
  ASSERT_FALSE(run().message);
  const QString xml =
      flatXmlOf(workspace.path(QStringLiteral("out/01.doc")), QStringLiteral("OpenDocument Text Flat XML"));
  // The span or paragraph that holds the year alone, and the automatic style it names.
  const auto span = QRegularExpression(QStringLiteral("text:style-name=\"([^\"]+)\">二○○七<")).match(xml);
  ASSERT_TRUE(span.hasMatch()) << xml.mid(xml.indexOf(QStringLiteral("二○○七")) - 200, 300).toStdString();
  const auto style = QRegularExpression(QStringLiteral("<style:style style:name=\"%1\"[^>]*>(.*?)</style:style>")
                                            .arg(QRegularExpression::escape(span.captured(1))),
                                        QRegularExpression::DotMatchesEverythingOption)
                         .match(xml);
  ASSERT_TRUE(style.hasMatch());
  const QString properties = style.captured(1);
  EXPECT_TRUE(properties.contains(QStringLiteral("font-weight-asian=\"bold\""))) << properties.toStdString();
  EXPECT_FALSE(properties.contains(QStringLiteral("#ff0000"))) << properties.toStdString();
  EXPECT_FALSE(properties.contains(QStringLiteral("#0000ff"))) << properties.toStdString();
  EXPECT_FALSE(properties.contains(QStringLiteral("underline"))) << properties.toStdString();
}

// A numbered list in a box counts on each certificate from 1, in the written document as
// the office reads it back: the Word export numbers every list of one style on.
TEST_F(CertificateTest, AListInABoxCountsFromOneOnEveryCertificate) {
  writeChangedTemplate(
      {{QStringLiteral("<text:p text:style-name=\"value\">《班主任》</text:p>"),
        QStringLiteral("<text:list text:style-name=\"L1\"><text:list-item><text:p text:style-name=\"value\">"
                       "《班主任》</text:p></text:list-item></text:list>")},
       {QStringLiteral("</office:automatic-styles>"),
        QStringLiteral(
            "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" "
            "style:num-format=\"1\" style:num-suffix=\".\"/></text:list-style></office:automatic-styles>")}});
  const auto pages = runThreeRecords();
  ASSERT_EQ(pages.size(), 3u);
  for (size_t page = 0; page < pages.size(); ++page) {
    const QString text = pageText(pages[page]);
    EXPECT_TRUE(text.contains(QStringLiteral("1.《班主任》")) || text.contains(QStringLiteral("1. 《班主任》")))
        << "page " << page + 1 << ": " << text.toStdString();
  }
}

// A footnote of the template's counts from 1 on each certificate, not on through the
// class: record 3's is "1" too.
TEST_F(CertificateTest, AFootnoteCountsFromOneOnEveryCertificate) {
  writeChangedTemplate(
      {{QStringLiteral("<text:p text:style-name=\"Standard\">"),
        QStringLiteral(
            "<text:p text:style-name=\"Standard\">注<text:note text:id=\"ftn1\" text:note-class=\"footnote\">"
            "<text:note-citation>1</text:note-citation><text:note-body><text:p>脚注</text:p>"
            "</text:note-body></text:note>")}});
  const auto pages = runThreeRecords();
  ASSERT_EQ(pages.size(), 3u);
  for (size_t page = 0; page < pages.size(); ++page) {
    const QString text = pageText(pages[page]).remove(QLatin1Char(' '));
    EXPECT_TRUE(text.contains(QStringLiteral("1脚注"))) << "page " << page + 1 << ": " << text.toStdString();
  }
}

// A certificate with a stub page: its footnotes, one on each page, count from 1 on
// every record, as on the template, not through the class.
TEST_F(CertificateTest, AFootnoteOfALongerTemplateCountsFromOneOnEveryRecord) {
  const QString note = QStringLiteral(
      "<text:note text:id=\"%1\" text:note-class=\"footnote\"><text:note-citation>%2</text:note-citation>"
      "<text:note-body><text:p>%3</text:p></text:note-body></text:note>");
  writeChangedTemplate(
      {{QStringLiteral("</office:automatic-styles>"),
        QStringLiteral(
            "<style:style style:name=\"stub\" style:family=\"paragraph\">"
            "<style:paragraph-properties fo:break-before=\"page\"/></style:style></office:automatic-styles>")},
       {QStringLiteral("<text:p text:style-name=\"Standard\">"),
        QStringLiteral("<text:p text:style-name=\"Standard\">注") + note.arg("ftn1", "1", "正页脚注")},
       {QStringLiteral("</office:text>"), QStringLiteral("<text:p text:style-name=\"stub\">存根联") +
                                              note.arg("ftn2", "2", "存根脚注") +
                                              QStringLiteral("</text:p></office:text>")}});
  const auto pages = runThreeRecords();
  ASSERT_EQ(pages.size(), 6u);
  for (size_t p = 0; p < pages.size(); p += 2) {
    const QString front = pageText(pages[p]).remove(QLatin1Char(' '));
    const QString stub = pageText(pages[p + 1]).remove(QLatin1Char(' '));
    EXPECT_TRUE(front.contains(QStringLiteral("1正页脚注"))) << "page " << p + 1 << ": " << front.toStdString();
    EXPECT_TRUE(stub.contains(QStringLiteral("2存根脚注"))) << "page " << p + 2 << ": " << stub.toStdString();
  }
}

// The template numbers its lines: each certificate's count from 1 (the template's
// numbers, not the class's running count).
TEST_F(CertificateTest, NumberedLinesCountFromOneOnEveryCertificate) {
  writeChangedTemplate(
      {{QStringLiteral("</office:styles>"),
        QStringLiteral("<text:linenumbering-configuration text:number-lines=\"true\" text:increment=\"1\" "
                       "text:offset=\"0.3cm\" style:num-format=\"1\" text:number-position=\"left\"/></office:styles>")},
       {QStringLiteral("</office:text>"),
        QStringLiteral(
            "<text:p text:style-name=\"Standard\">甲</text:p><text:p text:style-name=\"Standard\">乙</text:p>"
            "</office:text>")}});
  const auto pages = runThreeRecords();
  ASSERT_EQ(pages.size(), 3u);
  auto numbersOn = [&](size_t page) {
    QStringList numbers;
    for (const PdfWord& word : pages[page]) {
      if (word.box.right() < 28.35) numbers << word.text;  // in the left margin of 1 cm
    }
    return numbers.join(' ');
  };
  // The line that holds the boxes is the first, and shows no number.
  EXPECT_EQ(numbersOn(0), QStringLiteral("2 3"));
  for (size_t page : {1, 2}) EXPECT_EQ(numbersOn(page), numbersOn(0)) << "page " << page + 1;
}

// Boxes set vertically, as a certificate's side strip may be: top to bottom (columns
// right to left) and bottom to top, which the office reads from Word as a box turned by
// a quarter. Each value prints on every certificate of the PDF (the one the printer is
// sent) where the template's own layout prints its placeholder, and in the written .doc
// where the template itself stands once stored as Word 97 by the office (which moves a
// turned box's text along it: see the closing note).
TEST_F(CertificateTest, VerticalBoxesPrintTheirValuesWhereTheTemplateDoes) {
  const std::vector<Box> boxes{{QStringLiteral("毕业证书"), 17.0, 1.0, 1.0, 5.0},
                               {QStringLiteral("《姓名》"), 2.0, 3.0, 1.0, 4.0},
                               {QStringLiteral("《出生年》年《出生月》月"), 12.0, 3.0, 1.0, 9.0}};
  // The placeholder's name as a layout prints it (a word of its own, or a character a
  // word), and a bracket's height along the column each way: within 1 mm of its column
  // (16 mm away when misplaced).
  const auto placeOfName = [](const PdfPage& page) {
    QRectF name;
    for (const PdfWord& word : page) {
      if (word.text.contains(QStringLiteral("姓")) || word.text.contains(QStringLiteral("名"))) name |= word.box;
    }
    return name.isEmpty() ? name : name.adjusted(-2.83, -16, 2.83, 16);
  };
  for (const char* mode : {"tb-rl", "bt-lr"}) {
    SCOPED_TRACE(mode);
    const QString xml =
        QString::fromUtf8(certificateTemplate(boxes))
            .replace(QStringLiteral("draw:auto-grow-height=\"false\""),
                     QStringLiteral("draw:auto-grow-height=\"false\" style:writing-mode=\"%1\"").arg(mode));
    convertDocument(workspace.writeFile(QStringLiteral("vertical.fodt"), xml.toUtf8()), templatePath(),
                    QStringLiteral("MS Word 97 Vorlage"));
    const QString templateAsDoc = workspace.path(QStringLiteral("template-as-doc.doc"));
    convertDocument(templatePath(), templateAsDoc, QStringLiteral("MS Word 97"));
    const auto own = pdfPagesOf(templatePath());
    const auto ownAsDoc = pdfPagesOf(templateAsDoc);
    ASSERT_EQ(own.size(), 1u);
    ASSERT_EQ(ownAsDoc.size(), 1u);
    QDir(workspace.path(QStringLiteral("out"))).removeRecursively();
    QDir().mkpath(workspace.path(QStringLiteral("out")));
    writeRoster(rosterBook(classesOfSizes({3}), {tick}));
    auto inputs = runInputs(workspace.root());
    inputs.pdfFolder = outputFolder();
    const auto outcome = generation::runGeneration(inputs, sharedEngine());
    ASSERT_FALSE(outcome.message) << outcome.message->text.toStdString();
    const auto print = printSheet();
    const auto nameColumn = static_cast<size_t>(
        std::find(print.at(0).begin(), print.at(0).end(), office::CellValue::ofText(QStringLiteral("姓名"))) -
        print.at(0).begin());
    ASSERT_LT(nameColumn, print.at(0).size());
    const std::tuple<const char*, std::vector<PdfPage>, QRectF> documents[] = {
        {"01.pdf", pdfWordsOf(workspace.path(QStringLiteral("out/01.pdf"))), placeOfName(own[0])},
        {"01.doc", pdfPagesOf(workspace.path(QStringLiteral("out/01.doc"))), placeOfName(ownAsDoc[0])}};
    for (const auto& [document, pages, place] : documents) {
      SCOPED_TRACE(document);
      ASSERT_FALSE(place.isEmpty());
      ASSERT_EQ(pages.size(), 3u);
      for (size_t page = 0; page < pages.size(); ++page) {
        // The name's characters, wherever the office breaks the column into words.
        const QString name = QString(print.at(page + 1)[nameColumn].text).remove(QChar(0x3000));
        QString found;
        for (const PdfWord& word : pages[page]) {
          if (!name.contains(word.text)) continue;
          found += word.text;
          EXPECT_TRUE(place.contains(word.box))
              << "page " << page + 1 << ": " << word.text.toStdString() << " at " << word.box.x() << "," << word.box.y()
              << ", the placeholder at " << place.x() << "," << place.y();
        }
        // Read top to bottom, a column set bottom to top comes in reverse.
        std::sort(found.begin(), found.end());
        QString all = name;
        std::sort(all.begin(), all.end());
        EXPECT_EQ(found, all) << "page " << page + 1;
      }
    }
  }
}

namespace {

// A class of more records than the office lays out together as PDF (120: parts of 50,
// 50 and 20, on further instances of their own, or with one instance allowed on the
// class's own) reads back and prints page for page as its document laid out whole:
// every certificate its own page, in roster order, each word in its place.
// The further instances of this process that have laid out their warm-up document.
int warmedUpInstances() {
  int warm = 0;
  for (const QFileInfo& folder : QDir::temp().entryInfoList({QStringLiteral("vellumkit-%1-*").arg(getpid())},
                                                            QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (QFile::exists(folder.filePath() + QStringLiteral("/warm-up.pdf"))) ++warm;
  }
  return warm;
}

bool waitUntil(const std::function<bool()>& condition, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < milliseconds) QThread::msleep(20);
  return condition();
}

// A class alone in its run is laid out as PDF in parts on further instances while its
// own instance stores it: a large class on instances of its own (or, with one instance
// allowed, part by part on its own instance), a teacher's class on instances started
// ahead and warmed up as the main window has them. Every page of the joined PDF is the page the
// whole document lays out.
TEST_F(CertificateTest, AClassAloneIsLaidOutInPartsPageForPageAsTheWhole) {
  writeTemplate(standardBoxes());
  const int kAhead = office::lo::partInstancesFor(office::lo::kMostPartInstances);
  struct Case {
    int records;
    int instanceLimit;
    bool startedAhead;
  };
  for (const Case& c : {Case{120, office::lo::kMaxInstances, false}, Case{120, 1, false}, Case{45, 8, true}}) {
    SCOPED_TRACE(testing::Message() << c.records << " records, " << c.instanceLimit << " instances"
                                    << (c.startedAhead ? ", started ahead" : ""));
    writeRoster(rosterBook(classesOfSizes({c.records}), {tick}));
    // Instances started ahead stay with their engine: this one ends with the case.
    std::optional<office::lo::LoEngine> ownEngine;
    office::Engine* engine = sharedEngine();
    if (c.startedAhead) {
      engine = &ownEngine.emplace(office::findOfficeProgramDir());
      engine->startInstancesAhead(1, {workspace.path(QStringLiteral("毕业证.dot"))});
      // As while the teacher picks her folders: the run comes once they are warm.
      ASSERT_TRUE(waitUntil([&] { return warmedUpInstances() == kAhead; }, 60000));
    }
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previousHandler =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { logged << message; });
    engine->setInstanceLimit(c.instanceLimit);
    generation::RunInputs inputs = runInputs(workspace.root());
    inputs.pdfFolder = workspace.path(QStringLiteral("pdf-%1-%2").arg(c.records).arg(c.instanceLimit));
    QDir().mkpath(inputs.pdfFolder);
    QDir(inputs.outputFolder).removeRecursively();
    QDir().mkpath(inputs.outputFolder);
    const auto outcome = generation::runGeneration(inputs, engine);
    qInstallMessageHandler(previousHandler);
    engine->setInstanceLimit(office::lo::kMaxInstances);
    ASSERT_FALSE(outcome.message) << outcome.message->text.toStdString();
    // Shared out evenly among the further instances, parts of 8 to 50 records; with one
    // instance allowed, parts of 50 on the class's own.
    const int further = c.startedAhead ? kAhead : office::lo::partInstancesFor(3, c.instanceLimit);
    const int partSize = std::clamp((c.records + further - 1) / std::max(further, 1), 8, 50);
    const int expectedParts = (c.records + partSize - 1) / partSize;
    const QStringList told = logged.filter(QStringLiteral("01.doc laid out as PDF in"));
    ASSERT_EQ(told.size(), 1) << logged.join('\n').toStdString();
    const auto match = QRegularExpression(QStringLiteral("in (\\d+) parts, (\\d+) of them")).match(told.front());
    EXPECT_EQ(match.captured(1).toInt(), expectedParts) << told.front().toStdString();
    if (c.instanceLimit == 1) {
      EXPECT_EQ(match.captured(2).toInt(), 0) << told.front().toStdString();
    }
    if (c.startedAhead) {
      EXPECT_EQ(match.captured(2).toInt(), expectedParts) << told.front().toStdString();
    }
    if (c.startedAhead) {
      EXPECT_EQ(officeProcessesOfThisProcess(), 2 + kAhead) << "the instances started ahead stay for the next run";
    }
    const auto parts = pdfWordsOf(inputs.pdfFolder + QStringLiteral("/01.pdf"));
    const auto whole = pdfPagesOf(workspace.path(QStringLiteral("out/01.doc")));
    ASSERT_EQ(parts.size(), static_cast<size_t>(c.records));
    ASSERT_EQ(whole.size(), parts.size());
    for (size_t p = 0; p < parts.size(); ++p) {
      ASSERT_EQ(pageText(parts[p]), pageText(whole[p])) << "page " << p + 1;
      for (size_t w = 0; w < parts[p].size(); ++w) {
        EXPECT_NEAR(parts[p][w].box.left(), whole[p][w].box.left(), kPointTolerance);
        EXPECT_NEAR(parts[p][w].box.top(), whole[p][w].box.top(), kPointTolerance);
      }
    }
  }
  EXPECT_EQ(officeProcessesOfThisProcess(), 1) << "the instances started ahead outlived their engine";
}

// Where a further instance is up and warm ahead of the run, the roster is prepared on it
// while the template is read on the word processor's: a template with nothing to merge
// is still refused with the roster untouched, one the office cannot open fails the run
// as before, and a good one gives the certificates the run gives otherwise.
TEST_F(CertificateTest, BesideARosterOnAFurtherInstanceTheTemplateIsToldFirstAndPrintsAlike) {
  writeRoster(rosterBook(classesOfSizes({12}), {tick}));
  const QByteArray roster = readFile(rosterPath());
  QDir().mkpath(workspace.path(QStringLiteral("out")));
  writeTemplate(standardBoxes());
  office::lo::LoEngine ahead(office::findOfficeProgramDir());
  ahead.startInstancesAhead(1, {workspace.path(QStringLiteral("毕业证.dot"))});
  ASSERT_TRUE(waitUntil([&] { return ahead.spreadsheetBeside() != nullptr; }, 60000));

  writeTemplate({{QStringLiteral("毕业证书"), 7.0, 1.0, 6.0}, {QStringLiteral("姓名"), 2.0, 3.0}});
  auto outcome = generation::runGeneration(runInputs(workspace.root()), &ahead);
  ASSERT_TRUE(outcome.message);
  EXPECT_EQ(outcome.message->kind, QStringLiteral("noPlaceholders")) << outcome.message->text.toStdString();
  EXPECT_EQ(readFile(rosterPath()), roster) << "the roster changed for a refused template";

  QFile damaged(templatePath());
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write(QByteArray(4096, '\x07'));
  damaged.close();
  outcome = generation::runGeneration(runInputs(workspace.root()), &ahead);
  ASSERT_TRUE(outcome.message);
  EXPECT_TRUE(outcome.failed || !outcome.message->kind.isEmpty()) << outcome.message->text.toStdString();
  EXPECT_EQ(readFile(rosterPath()), roster) << "the roster changed for a template the office cannot open";

  // The roster is saved beside while the certificates are made: the run counts the
  // spreadsheet's operations, the last of them the saving close.
  writeTemplate(standardBoxes());
  const int plenty = 1000000;
  testsupport::FailingSpreadsheet counted(*ahead.spreadsheetBeside(), plenty);
  testsupport::EngineWithSpreadsheet countedAhead(ahead, counted, testsupport::EngineWithSpreadsheet::Where::Beside);
  outcome = generation::runGeneration(runInputs(workspace.root()), &countedAhead);
  ASSERT_FALSE(outcome.message) << outcome.message->text.toStdString();
  const auto beside = pdfPagesOf(workspace.path(QStringLiteral("out/01.doc")));
  EXPECT_NE(readFile(rosterPath()), roster) << "the roster was not saved";

  // A save that fails beside writes no certificate and leaves the roster as it was.
  writeRoster(rosterBook(classesOfSizes({12}), {tick}));
  QDir(workspace.path(QStringLiteral("out"))).removeRecursively();
  QDir().mkpath(workspace.path(QStringLiteral("out")));
  testsupport::FailingSpreadsheet failingSave(*ahead.spreadsheetBeside(), plenty - counted.operationsLeft() - 1);
  testsupport::EngineWithSpreadsheet failingAhead(ahead, failingSave,
                                                  testsupport::EngineWithSpreadsheet::Where::Beside);
  outcome = generation::runGeneration(runInputs(workspace.root()), &failingAhead);
  ASSERT_TRUE(outcome.message);
  EXPECT_TRUE(outcome.failed);
  EXPECT_TRUE(outcome.message->text.contains(QStringLiteral("模拟的故障"))) << outcome.message->text.toStdString();
  EXPECT_EQ(readFile(rosterPath()), roster) << "a failed save changed the roster";
  EXPECT_TRUE(QDir(workspace.path(QStringLiteral("out"))).isEmpty()) << "certificates of an unsaved roster";
  EXPECT_TRUE(outcome.documents.empty());

  writeRoster(rosterBook(classesOfSizes({12}), {tick}));
  QDir(workspace.path(QStringLiteral("out"))).removeRecursively();
  QDir().mkpath(workspace.path(QStringLiteral("out")));
  outcome = generation::runGeneration(runInputs(workspace.root()), sharedEngine());
  ASSERT_FALSE(outcome.message) << outcome.message->text.toStdString();
  const auto alone = pdfPagesOf(workspace.path(QStringLiteral("out/01.doc")));
  ASSERT_EQ(beside.size(), 12u);
  ASSERT_EQ(alone.size(), beside.size());
  for (size_t p = 0; p < beside.size(); ++p) EXPECT_EQ(pageText(beside[p]), pageText(alone[p])) << "page " << p + 1;
}

}  // namespace
