// The merge of our own against LibreOffice's own mail-merge job, on the same prepared
// main document and the same records: the same pages, the same words at the same
// places. The job needs database fields, so the template's boxes are text frames.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/sdb/DatabaseContext.hpp>
#include <com/sun/star/sdb/XDocumentDataSource.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/text/MailMergeType.hpp>
#include <com/sun/star/uno/XNamingService.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include "generation/GenerationRun.h"
#include "generation/TemplatePreparation.h"
#include "office/EngineLoader.h"
#include "office/libreoffice/LoEngine.h"
#include "office/libreoffice/LoWordProcessor.h"
#include "tests/glue/Glue.h"
#include "tests/support/Pdf.h"
#include "tests/support/Rosters.h"
#include "tests/support/Templates.h"
#include "tests/support/TestEngine.h"
#include "tests/support/Workspace.h"

using namespace testsupport;
using namespace office::lo;

namespace {

// Merges one roster of twelve records twice from the same prepared main document, once through
// mergeToFiles and once through the com.sun.star.text.MailMerge job, then compares the two results
// as PDF pages, word by word. The template must be prepared and its data source attached first,
// because engineMailMerge takes the source name, the table and the model from that same
// LoMainDocument. Both merges write a .doc into the test's workspace, and pdfPagesOf turns each
// into pages of placed words. Blank pages are dropped on the job's side only; our side must have
// exactly twelve pages.
css::beans::NamedValue named(const char* name, const Any& value) {
  return css::beans::NamedValue(OUString::createFromAscii(name), value);
}

// LibreOffice's own mail merge of every record of the data source into one document,
// saved as Word 97.
void engineMailMerge(const Instance& instance, LoMainDocument& document, const QString& rosterPath,
                     const QString& workFolder, const QString& target) {
  auto context = css::sdb::DatabaseContext::create(instance.context());
  // A data source is made by the context's (deprecated, still the documented) factory.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  Reference<css::beans::XPropertySet> source(context->createInstance(), UNO_QUERY_THROW);
#pragma GCC diagnostic pop
  source->setPropertyValue(OUString("URL"), Any(OUString("sdbc:calc:") + fileUrl(rosterPath)));
  // registerObject refuses a data source that was never stored, so its database document goes to
  // disk before the registration below.
  Reference<css::frame::XStorable>(
      Reference<css::sdb::XDocumentDataSource>(source, UNO_QUERY_THROW)->getDatabaseDocument(), UNO_QUERY_THROW)
      ->storeAsURL(fileUrl(workFolder + QStringLiteral("/roster.odb")), {});
  const OUString sourceName = toUno(document.dataSourceName());
  // The name is the link between the two sides: the job is given the name, not the object, and
  // looks the source up in the engine's database context.
  Reference<css::uno::XNamingService>(context, UNO_QUERY_THROW)->registerObject(sourceName, source);

  const QString mainDocument = workFolder + QStringLiteral("/main.odt");
  // The job loads its main document from a URL, so the open model is written out as a file.
  // storeToURL writes a copy and leaves the model's own location as it was.
  Reference<css::frame::XStorable>(document.model(), UNO_QUERY_THROW)
      ->storeToURL(fileUrl(mainDocument), properties({property("FilterName", Any(OUString("writer8")))}));

  Reference<css::task::XJob> job(instance.context()->getServiceManager()->createInstanceWithContext(
                                     OUString("com.sun.star.text.MailMerge"), instance.context()),
                                 UNO_QUERY_THROW);
  // SHELL makes the job hand back the merged document as an object instead of printing it or
  // writing files, which is why the result of execute can be queried and stored below.
  const css::beans::NamedValue values[]{
      named("DataSourceName", Any(sourceName)),
      named("CommandType", Any(sal_Int32(0))),
      named("Command", Any(toUno(document.dataTable()))),
      named("DocumentURL", Any(fileUrl(mainDocument))),
      named("OutputType", Any(css::text::MailMergeType::SHELL)),
  };
  const Sequence<css::beans::NamedValue> arguments(values, static_cast<sal_Int32>(std::size(values)));
  Reference<css::lang::XComponent> merged(job->execute(arguments), UNO_QUERY_THROW);
  Reference<css::frame::XStorable>(merged, UNO_QUERY_THROW)
      ->storeToURL(fileUrl(target), properties({property("FilterName", Any(OUString("MS Word 97")))}));
  Reference<css::util::XCloseable>(merged, UNO_QUERY_THROW)->close(true);
  job.clear();  // before anything closes: the engine aborts otherwise
  Reference<css::uno::XNamingService>(context, UNO_QUERY_THROW)->revokeObject(sourceName);
}

// Works on its own copy, so the caller still has the full list and can report how many pages were
// blank.
std::vector<PdfPage> nonEmpty(std::vector<PdfPage> pages) {
  std::erase_if(pages, [](const PdfPage& page) { return page.empty(); });
  return pages;
}

TEST(Fidelity, OurMergePrintsWhatTheEnginesOwnJobPrints) {
  REQUIRE_ENGINE();
  REQUIRE_PDF_TOOLS();
  Workspace workspace;
  // Placeholders among other words are this program's own: the engine's job prints them
  // as they stand, so the box that has one is left out of the comparison.
  std::vector<Box> boxes = standardBoxes();
  // A box stays if it has no 《 at all or if its whole text is one placeholder: 《姓名》 stays,
  // 生于《出生年》年 goes.
  std::erase_if(boxes, [](const Box& box) {
    return box.text.contains(QStringLiteral("《")) && !generation::placeholderName(box.text);
  });
  const QString templateFile = workspace.writeFile(QStringLiteral("frames.fodt"), certificateTemplate(boxes));
  const QString rosterPath =
      workspace.writeWorkbook(QStringLiteral("毕业证数据.xls"), rosterBook(classesOfSizes({12}), {tick}));
  generation::RunInputs inputs = runInputs(workspace.root());
  inputs.templatePath = templateFile;
  const auto printed =
      std::get<generation::PrintedSelection>(generation::prepareRoster(inputs, sharedEngine()->spreadsheet()));

  auto& engine = linkedEngine();
  std::unique_ptr<office::lo::InstancePool> noHelpers;
  LoWordProcessor word(engine.instance(), noHelpers);
  // engineMailMerge needs the concrete type for its model, source name and table. A cast of a
  // reference throws std::bad_cast on a mismatch, so there is no null to check.
  auto& document = dynamic_cast<LoMainDocument&>(word.newDocument(templateFile));
  document.attachDataSource(rosterPath, QStringLiteral("打印"), printed.rows);
  generation::prepareTemplate(document, printed.fieldNames,
                              generation::replaceTexts(2026, inputs.schoolNumber, inputs.dayNumerals));
  const QString ours = workspace.path(QStringLiteral("ours.doc"));
  const QString theirs = workspace.path(QStringLiteral("engine.doc"));
  document.mergeToFiles({{1, 12, ours}});
  // Runs before word.quit(), while the document's model is still open to be stored.
  engineMailMerge(engine.instance(), document, rosterPath, workspace.root(), theirs);
  word.quit();

  const auto ourPages = pdfPagesOf(ours);
  const auto allEnginePages = pdfPagesOf(theirs);
  const auto enginePages = nonEmpty(allEnginePages);
  EXPECT_EQ(ourPages.size(), 12u) << "one page per record, none blank";
  std::printf("engine's own job: %zu pages laid out, %zu of them blank\n", allEnginePages.size(),
              allEnginePages.size() - enginePages.size());
  // An ASSERT, since the loop indexes both lists with one counter; the word count of a page is
  // asserted for the same reason.
  ASSERT_EQ(ourPages.size(), enginePages.size());
  for (size_t p = 0; p < ourPages.size(); ++p) {
    ASSERT_EQ(ourPages[p].size(), enginePages[p].size())
        << "page " << p + 1 << ": " << pageText(ourPages[p]).toStdString() << " / "
        << pageText(enginePages[p]).toStdString();
    for (size_t w = 0; w < ourPages[p].size(); ++w) {
      EXPECT_EQ(ourPages[p][w].text, enginePages[p][w].text) << "page " << p + 1;
      // The tiny addition lets a difference of exactly one tenth pass when binary rounding puts it
      // a hair above 0.1.
      EXPECT_NEAR(ourPages[p][w].box.left(), enginePages[p][w].box.left(), 0.1 + 1e-9) << "page " << p + 1;
      EXPECT_NEAR(ourPages[p][w].box.top(), enginePages[p][w].box.top(), 0.1 + 1e-9) << "page " << p + 1;
    }
  }
}

}  // namespace
