// The merge over flat ODF text, on small documents written here.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "office/OfficeError.h"
#include "office/odf/FlatTextMerge.h"

namespace {

// Runs FlatTextMerge over small flat ODF documents built as strings and compares the XML it
// writes, mostly as exact text, so the order of attributes matters. The helpers wrap a body in a
// document, build its fields and boxes, pair column names with records, and cut the merged body
// back out. merge takes the first and the last record, counted from 1 and both included. The first
// group of tests looks at values, names, ids and the package; the second gives the merge a page
// layout as well and looks at the page styles and numbers of each record.
QByteArray mainDocument(const QString& body, const QString& automaticStyles = {}) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
             "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
             "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
             "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
             "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
             "<office:automatic-styles>%1</office:automatic-styles>"
             "<office:body><office:text><text:sequence-decls/>%2</office:text></office:body></office:document>")
      .arg(automaticStyles, body)
      .toUtf8();
}

// One arg call fills both %1 marks, so the column name is also the text the field shows, as in
// &lt;v&gt;. The merge has to replace that shown text along with the field.
QString field(const QString& name) {
  return QStringLiteral(
             "<text:database-display text:table-name=\"打印\" text:table-type=\"table\" "
             "text:column-name=\"%1\" text:database-name=\"roster\">&lt;%1&gt;</text:database-display>")
      .arg(name);
}

// The two-argument arg fills both marks in one pass, so a percent sign and digit inside the name
// or the content would not be taken for a mark.
QString frame(const QString& name, const QString& content) {
  return QStringLiteral(
             "<draw:frame draw:name=\"%1\" text:anchor-type=\"char\"><draw:text-box>%2</draw:text-box>"
             "</draw:frame>")
      .arg(name, content);
}

// What stands between <office:text> and </office:text>, without the declarations.
QString bodyOf(const QByteArray& merged) {
  // 22 is the length of <text:sequence-decls/>, so the cut starts right behind it. This suits the
  // documents of mainDocument, which puts that element first in the body.
  const QString xml = QString::fromUtf8(merged);
  const qsizetype start = xml.indexOf(QStringLiteral("<text:sequence-decls/>")) + 22;
  return xml.mid(start, xml.indexOf(QStringLiteral("</office:text>")) - start);
}

// The values of a record stand in the order of the names: with {"班级", "姓名"}, the record {"1", "乙"}
// gives 姓名 the value 乙.
office::MergeData data(const QStringList& names, const std::vector<QStringList>& records) { return {names, records}; }

TEST(FlatTextMerge, WritesValuesAsOdfSpellsThem) {
  const office::FlatTextMerge merge(mainDocument(QStringLiteral("<text:p text:style-name=\"P1\">%1</text:p>")
                                                     .arg(frame("b", "<text:p>" + field("v") + "</text:p>"))));
  struct Case {
    QString value;
    QString xml;
  };
  // ODF readers collapse white space, so a run of two blanks becomes one text:s with its count,
  // and a blank at the paragraph's end a text:s without one, which means 1. A single blank between
  // letters stays. CR LF counts as one break, so the value with three kinds of line end gives four
  // paragraphs. The control characters, U+FFFF and the lone surrogate cannot stand in XML 1.0 and
  // are dropped. The ideographic space is no XML white space and stays.
  const std::vector<Case> cases{
      {"A&B <c> \"d\"", "A&amp;B &lt;c&gt; \"d\""},
      {"  lead", "<text:s text:c=\"2\"/>lead"},
      {"a  b", "a<text:s text:c=\"2\"/>b"},
      {"a b", "a b"},
      {"end ", "end<text:s/>"},
      {"a\tb", "a<text:tab/>b"},
      {"one\ntwo\r\nthree\rfour", "one</text:p><text:p>two</text:p><text:p>three</text:p><text:p>four"},
      {QStringLiteral("x\u0001y\u000Bz\uFFFF") + QChar(0xD800) + "w", "xyzw"},
      {"101", "101"},
      {"张　三", "张　三"},
  };
  for (const auto& c : cases) {
    // The outer <text:p> and </text:p> are the template's own, so the expected text of the
    // line-break case begins and ends inside a paragraph.
    const QString body = bodyOf(merge.merge(data({"v"}, {{c.value}}), 1, 1));
    EXPECT_TRUE(body.contains("<draw:text-box><text:p>" + c.xml + "</text:p>")) << c.value.toStdString() << "\n"
                                                                                << body.toStdString();
  }
}

TEST(FlatTextMerge, ALineBreakInAValueSplitsItsParagraphAndSpans) {
  const office::FlatTextMerge merge(mainDocument(QStringLiteral("<text:p>%1</text:p>")
                                                     .arg(frame("b",
                                                                "<text:p text:style-name=\"P2\">x<text:span "
                                                                "text:style-name=\"T1\">" +
                                                                    field("v") + "y</text:span>z</text:p>"))));
  // At the break the open span is closed and then its paragraph, and both are opened again with
  // the same attributes. What stood before the field stays with the first part and what followed
  // goes to the last: x and 1, then 2, y and z.
  const QString body = bodyOf(merge.merge(data({"v"}, {{"1\n2"}}), 1, 1));
  EXPECT_TRUE(
      body.contains("<text:p text:style-name=\"P2\">x<text:span text:style-name=\"T1\">1</text:span></text:p>"
                    "<text:p text:style-name=\"P2\"><text:span text:style-name=\"T1\">2y</text:span>z</text:p>"))
      << body.toStdString();
}

TEST(FlatTextMerge, CopiesTheBodyPerRecordWithAPageBreakAndUniqueNames) {
  const office::FlatTextMerge merge(mainDocument(
      QStringLiteral("<text:p text:style-name=\"P1\">%1<draw:custom-shape draw:name=\"hex\"><draw:enhanced-geometry>"
                     "<draw:equation draw:name=\"f0\"/></draw:enhanced-geometry></draw:custom-shape></text:p>"
                     "<text:p>fixed</text:p>")
          .arg(frame("名字", "<text:p>" + field("姓名") + "</text:p>")),
      QStringLiteral("<style:style style:name=\"P1\" style:family=\"paragraph\" style:master-page-name=\"Standard\">"
                     "<style:paragraph-properties fo:margin-top=\"0cm\"/></style:style>")));
  // Merges records 2 to 3 of three, so 甲 must be missing and the fixed paragraph must come twice,
  // in the records' order.
  const QByteArray merged = merge.merge(data({"班级", "姓名"}, {{"1", "甲"}, {"1", "乙"}, {"1", "丙"}}), 2, 3);
  const QString body = bodyOf(merged);
  EXPECT_EQ(body.count("<text:p>fixed</text:p>"), 2);
  EXPECT_FALSE(body.contains("甲"));
  EXPECT_LT(body.indexOf("乙"), body.indexOf("丙"));
  // The prefix is the record's number, not the copy's: the first copy made here is record 2 and
  // gets 2-.
  EXPECT_TRUE(body.contains("draw:name=\"2-名字\""));
  EXPECT_TRUE(body.contains("draw:name=\"3-名字\""));
  EXPECT_TRUE(body.contains("<draw:equation draw:name=\"f0\"/>")) << "geometry refers to its equations by name";
  // The second copy needs a page break, which in ODF belongs to a paragraph style. So its first
  // paragraph moves to a style derived from P1, while the first copy stays on P1 and starts no
  // extra page.
  EXPECT_EQ(body.count("text:style-name=\"P1\""), 1) << "the first copy keeps its style";
  EXPECT_EQ(body.count("text:style-name=\"P1_vkbreak-Standard\""), 1);
  const QString xml = QString::fromUtf8(merged);
  // The derived style keeps what P1 sets, here the margin and the page style, and adds the break
  // and a page number that counts on. The open part of the pattern leaves room for the
  // style:family attribute.
  EXPECT_TRUE(
      QRegularExpression(
          "style:name=\"P1_vkbreak-Standard\"[^>]*style:master-page-name=\"Standard\"><style:paragraph-properties "
          "fo:margin-top=\"0cm\" fo:break-before=\"page\" style:page-number=\"auto\"/>")
          .match(xml)
          .hasMatch())
      << xml.toStdString();
}

// Placeholders among other words in a box (the way a date line is written) each get
// their value, in the format of the name's first character, the words and a name that is
// no field kept; text outside the boxes is left as it is.
TEST(FlatTextMerge, PlaceholdersAmongWordsInABoxGetTheirValues) {
  const office::FlatTextMerge merge(mainDocument(
      QStringLiteral("<text:p>%1《出生年》</text:p>")
          .arg(frame("date",
                     "<text:p>生于《出生年》年<text:span text:style-name=\"T1\">《出</text:span>"
                     "<text:span text:style-name=\"T2\">生月》</text:span>月《 出生日 》日《班主任》</text:p>"))));
  // 《出生月》 is split over two spans: the whole value 十二 goes to T1, where the 《 stands, and T2 stays
  // as an empty span. Blanks inside the brackets are ignored, so 《 出生日 》 finds the column 出生日. No
  // column is called 班主任, so that name stays with its brackets.
  const QString body = bodyOf(merge.merge(data({"出生年", "出生月", "出生日"}, {{"二○○七", "十二", "廿一"}}), 1, 1));
  EXPECT_TRUE(
      body.contains("<text:p>生于二○○七年<text:span text:style-name=\"T1\">十二</text:span>"
                    "<text:span text:style-name=\"T2\"></text:span>月廿一日《班主任》</text:p>"))
      << body.toStdString();
  EXPECT_TRUE(body.endsWith("《出生年》</text:p>")) << "body text outside a box is no placeholder";
}

// A template with tracked changes prints as it reads with them accepted: no deleted
// text, the inserted text without its marks, no record of the changes.
TEST(FlatTextMerge, TrackedChangesPrintAccepted) {
  // ct1 is a deletion: its text is kept in the list of changes and the box has only a point mark.
  // ct2 is an insertion: its text stands in the box itself, between a start and an end mark.
  // Accepting both means dropping the list and the marks but not what lies between them.
  const QString body = QStringLiteral(
      "<text:tracked-changes><text:changed-region text:id=\"ct1\"><text:deletion><office:change-info/>"
      "<text:p>《学号》</text:p></text:deletion></text:changed-region><text:changed-region text:id=\"ct2\">"
      "<text:insertion><office:change-info/></text:insertion></text:changed-region></text:tracked-changes>"
      "<text:p>%1</text:p>");
  const office::FlatTextMerge merge(mainDocument(
      body.arg(frame("b",
                     "<text:p><text:change text:change-id=\"ct1\"/><text:change-start text:change-id=\"ct2\"/>"
                     "《学籍号》<text:change-end text:change-id=\"ct2\"/></text:p>"))));
  const QString merged = QString::fromUtf8(merge.merge(data({"学籍号"}, {{"G123"}}), 1, 1));
  // With the marks gone, 《学籍号》 is the paragraph's whole text, so the value alone must remain.
  EXPECT_TRUE(merged.contains("<draw:text-box><text:p>G123</text:p>")) << merged.toStdString();
  EXPECT_FALSE(merged.contains("tracked-changes"));
  // As a prefix this also catches text:change-start, text:change-end and text:changed-region.
  EXPECT_FALSE(merged.contains("text:change"));
  // 学号 is not a part of 学籍号, so a hit could come only from the deleted text.
  EXPECT_FALSE(merged.contains("学号"));
}

// Each copy's ids are its own, a list's and the list it continues among them.
TEST(FlatTextMerge, EachCopysIdsAreItsOwn) {
  // An xml:id may occur once in a document, so list1 becomes 1-list1 and 2-list1.
  // text:continue-list has to change with it, or the second copy's list2 would point to a list
  // that is not its own.
  const office::FlatTextMerge merge(mainDocument(QStringLiteral(
      "<text:list xml:id=\"list1\" text:style-name=\"L1\"><text:list-item><text:p>甲</text:p></text:list-item>"
      "</text:list><text:p>隔开</text:p><text:list xml:id=\"list2\" text:continue-list=\"list1\" "
      "text:style-name=\"L1\"><text:list-item><text:p>乙</text:p></text:list-item></text:list>")));
  const QString body = bodyOf(merge.merge(data({"a"}, {{"1"}, {"2"}}), 1, 2));
  EXPECT_EQ(body.count("xml:id=\"1-list1\""), 1) << body.toStdString();
  EXPECT_TRUE(body.contains("xml:id=\"2-list1\""));
  EXPECT_TRUE(body.contains("text:continue-list=\"2-list1\""));
}

TEST(FlatTextMerge, FillsNamedDrawingShapesAndMovesPageAnchoredOnes) {
  // The shape's name tells the merge which field fills it, so the test takes the name from the
  // same function instead of spelling it out.
  const QString shapeName = office::FlatTextMerge::fieldShapeName(1, "性别");
  const office::FlatTextMerge merge(mainDocument(
      QStringLiteral(
          "<draw:frame draw:name=\"%1\" text:anchor-type=\"page\" text:anchor-page-number=\"1\"><draw:text-box>"
          "<text:p><text:span text:style-name=\"T2\">《性别》</text:span><text:span>x</text:span></text:p>"
          "</draw:text-box></draw:frame><text:p>body</text:p>")
          .arg(shapeName)));
  // The value takes the place of the box's whole text in the format of its first span, so the span
  // with x goes too. In a box without such a name, the words around a placeholder stay.
  const QString body = bodyOf(merge.merge(data({"性别"}, {{"男"}, {"女"}}), 1, 2));
  EXPECT_TRUE(body.contains(
      "text:anchor-page-number=\"1\"><draw:text-box><text:p><text:span text:style-name=\"T2\">男</text:span></text:p>"))
      << body.toStdString();
  // A shape anchored to a page is tied to a page number, not to the text near it. The template has
  // one page, so record 2's copy moves from page 1 to page 2; otherwise both would lie on the
  // first page.
  EXPECT_TRUE(
      body.contains("text:anchor-page-number=\"2\"><draw:text-box><text:p><text:span "
                    "text:style-name=\"T2\">女</text:span></text:p>"));
  EXPECT_FALSE(body.contains("vellumkit-field")) << "the marking name must not reach the document";
  EXPECT_TRUE(body.contains("draw:name=\"2-field-1\"")) << "a shape left unnamed gets the engine's default name";
}

TEST(FlatTextMerge, AParagraphLeftEmptyByItsFieldsGoesUnlessItIsTheBoxsLast) {
  const office::FlatTextMerge merge(
      mainDocument(QStringLiteral("<text:p>%1%2</text:p>")
                       .arg(frame("two", "<text:p>" + field("a") + "</text:p><text:p>keep</text:p>"),
                            frame("one", "<text:p><text:span>" + field("a") + "</text:span></text:p>"))));
  // The same empty value meets both boxes. In the first, the field's paragraph goes because keep
  // still follows it. In the second it is the only paragraph, so it stays with its empty span and
  // the box still has a paragraph.
  const QString body = bodyOf(merge.merge(data({"a"}, {{""}}), 1, 1));
  EXPECT_TRUE(body.contains("<draw:text-box><text:p>keep</text:p></draw:text-box>")) << body.toStdString();
  EXPECT_TRUE(body.contains("<draw:text-box><text:p><text:span/></text:p></draw:text-box>")) << body.toStdString();
}

// The package as ODF wants it: the media type first, stored, so that a reader knows the
// file from its first bytes; each part with its own root and the flat text's parts.
TEST(FlatTextMerge, ThePackageBeginsWithItsMediaTypeAndSplitsTheDocumentIntoItsParts) {
  const office::FlatTextMerge merge(
      mainDocument(QStringLiteral("<text:p>%1</text:p>").arg(field("a")), QStringLiteral("<style:style/>")));
  const QByteArray package = merge.mergeAsPackage(data({"a"}, {{"值"}}), 1, 1);
  // A ZIP entry starts with a header of 30 bytes, then its name, then its data. The 8 letters of
  // mimetype therefore fill bytes 30 to 37 and the media type's 39 bytes start at 38. This holds
  // only if the entry has no extra field and is not compressed.
  EXPECT_TRUE(package.startsWith(QByteArray("PK\x03\x04", 4)));
  EXPECT_EQ(package.mid(30, 8), QByteArray("mimetype"));
  EXPECT_EQ(package.mid(38, 39), QByteArray("application/vnd.oasis.opendocument.text"));
  // Searches the raw bytes of the package, which finds a part only if its XML is stored
  // uncompressed. A missing root gives an empty array: that fails the checks for something
  // contained, but would pass one for something absent, so the styles part is first shown to have
  // its automatic styles.
  const auto part = [&](const char* root) {
    const qsizetype start = package.indexOf(QByteArray("<") + root);
    return start < 0 ? QByteArray() : package.mid(start, package.indexOf(QByteArray("</") + root, start) - start);
  };
  EXPECT_TRUE(part("office:document-content").contains("<text:p>值</text:p>"));
  EXPECT_TRUE(part("office:document-content").contains("<office:automatic-styles>"));
  EXPECT_TRUE(part("office:document-styles").contains("<office:automatic-styles>"))
      << "page layouts and the headers' styles are the styles part's";
  EXPECT_FALSE(part("office:document-styles").contains("office:body"));
  EXPECT_FALSE(package.contains("office:mimetype")) << "a package says its type in its mimetype entry";
  EXPECT_TRUE(package.contains("META-INF/manifest.xml"));
}

TEST(FlatTextMerge, RefusesRecordsOutsideTheDataAndTextThatIsNoDocument) {
  const office::FlatTextMerge merge(mainDocument("<text:p/>"));
  // One record is given, so a last record of 2 is past the end, and a first record of 0 is before
  // the start, as records count from 1.
  EXPECT_THROW(merge.merge(data({"a"}, {{"1"}}), 1, 2), office::OfficeError);
  EXPECT_THROW(merge.merge(data({"a"}, {{"1"}}), 0, 1), office::OfficeError);
  // Text that is no office document is refused by the constructor, before any record is merged.
  EXPECT_THROW(office::FlatTextMerge("<html/>"), office::OfficeError);
}

// A template of two pages, the second begun by its second paragraph, one page style
// with roman numbers: each record's pages start in page styles of their own, whose
// footers show what the template's pages show.
TEST(RecordPages, EachPageOfARecordShowsTheTemplatesNumbers) {
  const QByteArray document = QStringLiteral(
                                  "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                  "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                                  "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                                  "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\">"
                                  "<office:automatic-styles><style:page-layout style:name=\"pm1\">"
                                  "<style:page-layout-properties style:num-format=\"i\"/></style:page-layout>"
                                  "</office:automatic-styles><office:master-styles><style:master-page "
                                  "style:name=\"Standard\" style:page-layout-name=\"pm1\"><style:footer><text:p>"
                                  "<text:page-number text:select-page=\"current\">i</text:page-number>/"
                                  "<text:page-number text:select-page=\"previous\"/>/"
                                  "<text:page-count>2</text:page-count></text:p></style:footer></style:master-page>"
                                  "</office:master-styles><office:body><office:text><text:p>证书</text:p>"
                                  "<text:p>存根</text:p></office:text></office:body></office:document>")
                                  .toUtf8();
  // The layout says: two pages, two blocks in the body, the second page begins at block 1 counted
  // from 0, and both pages use Standard.
  const office::FlatTextMerge merge(document, {2, 2, {1}, {QStringLiteral("Standard"), QStringLiteral("Standard")}});
  const QString merged = QString::fromUtf8(merge.merge(data({"a"}, {{"1"}, {"2"}}), 1, 2));
  // The fields become plain text worked out for the template's page. Page 1 is i, has no page
  // before it and so shows nothing there, and the count is the template's 2, not the 4 pages of
  // the merged document. Page 2 gives ii, i and 2 in the same way.
  EXPECT_TRUE(
      merged.contains("style:name=\"vellumkit-page-1\" style:page-layout-name=\"pm1\"><style:footer>"
                      "<text:p>i//2</text:p>"))
      << merged.toStdString();
  EXPECT_TRUE(
      merged.contains("style:name=\"vellumkit-page-2\" style:page-layout-name=\"pm1\"><style:footer>"
                      "<text:p>ii/i/2</text:p>"));
  // Cut from the body on, so that the definitions of the styles are not counted.
  const QString body = merged.mid(merged.indexOf("<office:text>"));
  // The paragraphs name no style, so theirs are derived from Standard. The very first one takes a
  // vkstart style, which sets the page style, and later page beginnings take a vkbreak style. 存根
  // begins a second page in both records, hence two.
  EXPECT_EQ(body.count("<text:p text:style-name=\"Standard_vkstart-vellumkit-page-1\">证书"), 1);
  EXPECT_EQ(body.count("<text:p text:style-name=\"Standard_vkbreak-vellumkit-page-1\">证书"), 1);
  EXPECT_EQ(body.count("<text:p text:style-name=\"Standard_vkbreak-vellumkit-page-2\">存根"), 2);
  EXPECT_FALSE(body.contains("text:page-number"));
}

// A document with page styles: automatic styles (the page layout pm1 among them), the
// master pages, and the body.
QByteArray pagedDocument(const QString& automaticStyles, const QString& masterPages, const QString& body) {
  // Writes no text:sequence-decls, so bodyOf does not fit these documents; the tests search from
  // <office:text> on instead.
  return QStringLiteral(
             "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
             "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\">"
             "<office:automatic-styles><style:page-layout style:name=\"pm1\"/>%1</office:automatic-styles>"
             "<office:master-styles>%2</office:master-styles>"
             "<office:body><office:text>%3</office:text></office:body></office:document>")
      .arg(automaticStyles, masterPages, body)
      .toUtf8();
}

// No field uses column a, so the copies differ only in what the merge does to styles, names and
// page numbers.
QString mergedRecords(const QByteArray& document, const office::TemplateLayout& layout, int records) {
  std::vector<QStringList> rows(static_cast<size_t>(records), QStringList{QStringLiteral("x")});
  return QString::fromUtf8(office::FlatTextMerge(document, layout).merge(data({"a"}, rows), 1, records));
}

// The styles the body's paragraphs with this text start in, in order, between bars.
QString startingStyles(const QString& merged, const QString& text) {
  // A paragraph without a style adds an empty entry, so "|||" means four paragraphs that name
  // none. The text goes into the pattern as it is and must stand right behind the opening tag, so
  // it may have no characters special to a regular expression.
  QStringList styles;
  const QRegularExpression paragraph(QStringLiteral("<text:p(?: text:style-name=\"([^\"]*)\")?>") + text);
  // Headers and footers stand before the body, and a header such as 证书页眉 would otherwise match 证书.
  const QString body = merged.mid(merged.indexOf(QStringLiteral("<office:text>")));
  for (auto match = paragraph.globalMatch(body); match.hasNext();) styles << match.next().captured(1);
  return styles.join(QLatin1Char('|'));
}

// A one-page template: each record after the first starts a page, in the page style the
// template's first paragraph names; a restart of the numbering stays only on pages of
// its number's parity, where the office puts no blank page before it; the header's page
// number shows what it shows on the template.
TEST(RecordPages, EachRecordOfAOnePageTemplateStartsItsPageInTheFirstPageStyle) {
  const QString merged = mergedRecords(
      pagedDocument(QStringLiteral("<style:style style:name=\"P1\" style:family=\"paragraph\" "
                                   "style:master-page-name=\"Landscape\"><style:paragraph-properties "
                                   "style:page-number=\"1\"/></style:style>"),
                    QStringLiteral("<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>"
                                   "<style:master-page style:name=\"Landscape\" style:page-layout-name=\"pm1\">"
                                   "<style:header><text:p>第<text:page-number>1</text:page-number>页</text:p>"
                                   "</style:header></style:master-page>"),
                    QStringLiteral("<text:p text:style-name=\"P1\">证书</text:p><text:p>存根</text:p>")),
      {}, 4);
  // Four one-page records start on pages 1 to 4. The template restarts at 1, an odd number, so
  // record 3 on page 3 can restart too. On pages 2 and 4 a restart at 1 would make the office put
  // in a blank page, so these records take the break style, where the number counts on.
  EXPECT_EQ(startingStyles(merged, QStringLiteral("证书")),
            "P1|P1_vkbreak-Landscape|P1_vkrestart-Landscape|P1_vkbreak-Landscape");
  EXPECT_TRUE(merged.contains(
      "style:name=\"P1_vkrestart-Landscape\" style:family=\"paragraph\" style:master-page-name=\"Landscape\">"
      "<style:paragraph-properties style:page-number=\"1\" fo:break-before=\"page\"/>"))
      << merged.toStdString();
  // The template's restart is taken out here and auto put in its place; the restart style above
  // keeps it and gains just the break.
  EXPECT_TRUE(merged.contains(
      "style:name=\"P1_vkbreak-Landscape\" style:family=\"paragraph\" style:master-page-name=\"Landscape\">"
      "<style:paragraph-properties fo:break-before=\"page\" style:page-number=\"auto\"/>"));
  // Record 2 does not restart, so a live field would show 2 there. The plain figure keeps the
  // template's 1 on it.
  EXPECT_TRUE(merged.contains("<text:p>第1页</text:p>"));
  EXPECT_EQ(startingStyles(merged, QStringLiteral("存根")), "|||") << "only a record's first block starts its page";
}

// A two-page template in one page style whose first page has a header of its own: the
// second page goes on in that style, so its record page style drops the first-page
// header; each page of every record starts in its own copy of the style.
TEST(RecordPages, APageThatGoesOnInItsStyleShowsThatStylesOtherHeaders) {
  const QString merged = mergedRecords(
      pagedDocument({},
                    QStringLiteral("<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\">"
                                   "<style:header><text:p>存根 <text:page-number>2</text:page-number></text:p>"
                                   "</style:header><style:header-first><text:p>证书页眉</text:p></style:header-first>"
                                   "</style:master-page>"),
                    QStringLiteral("<text:p>证书</text:p><text:p>存根</text:p>")),
      {2, 2, {1}, {QStringLiteral("Standard"), QStringLiteral("Standard")}}, 2);
  // The first section takes what follows the page style's name, the second cuts at its closing
  // tag, leaving one master page. Paragraph styles refer to it through style:master-page-name,
  // which the search text does not match.
  const QString first =
      merged.section(QStringLiteral("style:name=\"vellumkit-page-1\""), 1).section("</style:master-page>", 0, 0);
  const QString second =
      merged.section(QStringLiteral("style:name=\"vellumkit-page-2\""), 1).section("</style:master-page>", 0, 0);
  EXPECT_TRUE(first.contains("<style:header-first><text:p>证书页眉</text:p>")) << merged.toStdString();
  // The template's header shows 2, the number of the page it is seen on. The copy for page 1 works
  // out its own number and gets 1.
  EXPECT_TRUE(first.contains("存根 1"));
  EXPECT_FALSE(second.contains("style:header-first"));
  // Also shows that the page style was found: an empty cut would have passed the check above.
  EXPECT_TRUE(second.contains("存根 2"));
  EXPECT_EQ(startingStyles(merged, QStringLiteral("证书")),
            "Standard_vkstart-vellumkit-page-1|Standard_vkbreak-vellumkit-page-1");
  EXPECT_EQ(startingStyles(merged, QStringLiteral("存根")),
            "Standard_vkbreak-vellumkit-page-2|Standard_vkbreak-vellumkit-page-2");
}

// Where the office could not say where each page begins (a page that begins inside a
// paragraph or table), or the page styles show no page number, records take no page
// styles of their own: each starts a page in the template's first page style.
TEST(RecordPages, WithoutEveryPagesBeginningRecordsKeepTheTemplatesPageStyles) {
  const QString masters = QStringLiteral(
      "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"><style:footer><text:p>"
      "<text:page-number>1</text:page-number></text:p></style:footer></style:master-page>");
  const QString body = QStringLiteral("<text:p>证书</text:p><text:p>存根</text:p>");
  // Each case spoils one thing the record page styles need: -1 marks a page that begins inside a
  // block, 3 blocks do not fit the body's two paragraphs, Other is no master page of the document,
  // and the last has a fitting layout but no page number to keep.
  const struct {
    const char* why;
    office::TemplateLayout layout;
    QString masters;
  } cases[] = {
      {"a page begins inside a block", {2, 2, {-1}, {"Standard", "Standard"}}, masters},
      {"the layout counted other blocks", {2, 3, {1}, {"Standard", "Standard"}}, masters},
      {"a page style is not found", {2, 2, {1}, {"Standard", "Other"}}, masters},
      {"no page number shows",
       {2, 2, {1}, {"Standard", "Standard"}},
       QStringLiteral("<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>")},
  };
  for (const auto& c : cases) {
    const QString merged = mergedRecords(pagedDocument({}, c.masters, body), c.layout, 2);
    EXPECT_FALSE(merged.contains("vellumkit-page-")) << c.why;
    // Nothing stands before the bar because record 1 keeps its paragraph without a style. Record 2
    // gets a style derived from Standard that breaks to the page style Standard.
    EXPECT_EQ(startingStyles(merged, QStringLiteral("证书")), "|Standard_vkbreak-Standard") << c.why << "\n"
                                                                                            << merged.toStdString();
  }
}

// Roman numbers use the subtractive forms, so 1999 is m, cm, xc, ix. Letters go on after z with
// two places, so 27 is aa and 28 is AB, not BB. A format that is not supported gives an empty
// text, as the last case shows.
TEST(RecordPages, WriteAPageNumberAsItsFieldShowsIt) {
  const struct {
    int number;
    const char* format;
    const char* shown;
  } cases[] = {{7, "1", "7"}, {4, "i", "iv"},  {14, "I", "XIV"}, {1999, "i", "mcmxcix"},
               {1, "a", "a"}, {27, "a", "aa"}, {28, "A", "AB"},  {3, "一, 二, 三, ...", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(office::formattedPageNumber(c.number, QString::fromUtf8(c.format)), QString::fromUtf8(c.shown))
        << c.number << " as " << c.format;
  }
}

}  // namespace
