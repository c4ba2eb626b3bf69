#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "office/CellValue.h"
#include "office/Crossing.h"

namespace office {

// The document made from a certificate template, prepared as a mail-merge main
// document and merged record range by record range. Its text boxes are those of the
// document's main body, in the order of its shape collection; boxes in page headers
// and footers are not among them. Every operation throws OfficeError when it fails.
class VELLUMKIT_CROSSES_MODULE MainDocument {
 public:
  virtual ~MainDocument() = default;

  // The print sheet of the saved roster becomes the data source, given as the rows
  // written into it: the first names the fields, record r is row r. The fields name the
  // roster and the sheet as their database and table.
  virtual void attachDataSource(const QString& rosterPath, const QString& sheetName, const CellBlock& rows) = 0;
  // Fields of the same value in every record (the year, the school number), beside the
  // data source's, whether it is attached before or after: a box whose text names fields
  // among other words gets each value in the placeholder's place.
  virtual void addFixedFields(const QStringList& names, const QStringList& values) = 0;

  virtual int textBoxCount() const = 0;
  // Pictures that show nothing because the document only links to them (a web address
  // or another file): the engine follows no link.
  virtual int picturesNotHeld() const = 0;
  // The document as it stands, laid out by the office and exported as PDF.
  virtual void exportAsPdf(const QString& pdfPath) = 0;
  // The text record r (1-based) of the data source gives the field: what the merge
  // prints for it.
  virtual QString fieldValue(int record, const QString& fieldName) const = 0;
  // The whole text of box i (0-based), paragraphs joined by "\n", without the closing
  // paragraph mark.
  virtual QString textBoxText(int index) const = 0;
  // The fonts the boxes' texts ask for, Western and Asian, each once, in the order met.
  virtual QStringList boxFonts() const = 0;
  // The text of the document's body outside its boxes: its paragraphs and the cells of
  // its tables, joined by "\n".
  virtual QString bodyText() const = 0;
  // Box i, whose whole text is the placeholder, becomes a merge field for the field
  // name, keeping the placeholder's character formatting.
  virtual void insertMergeField(int index, const QString& fieldName) = 0;
  // Every box gets a thin outline where it stands, as a calibration sheet shows it.
  virtual void outlineTextBoxes() = 0;
  // Box i, whose whole text is the placeholder, gets the replacement text instead.
  virtual void replaceText(int index, const QString& replacement) = 0;

  // Takes the document now as every merge will copy it, while what is to be merged is
  // still being read: it is not changed after this. A merge takes it itself otherwise.
  virtual void readyToMerge() = 0;

  // One document per job: a copy of the document per record from first to last
  // (1-based, inclusive), each field showing that record's value (and each placeholder
  // of a field that a box's text holds among other words, 《出生年》年《出生月》月, its
  // value in the placeholder's place, in the format of the name's first character),
  // and a field left empty
  // leaving no empty line, saved under exactly the job's name as a Word 97 document,
  // and when the job names a PDF, exported there too, page for page as laid out.
  // With approve, each job is also exported as PDF, and no document takes its name
  // before approve, told every job's PDF in the jobs' order (empty for a job that
  // failed), returns true; when it returns false none does, and nothing of the merge is
  // left. The
  // jobs may be done in parallel, in any order; progress hears, on the calling thread,
  // of the records done and the documents in work. A failed save leaves no file of that
  // name behind and costs that job alone: the others are done, and then the earliest
  // failure is thrown.
  struct MergeJob {
    int firstRecord;
    int lastRecord;
    QString path;
    QString pdfPath = {};
  };
  using MergeProgress = std::function<void(int recordsDone, const QStringList& inWork)>;
  using MergeApproval = std::function<bool(const QStringList& pdfPaths)>;
  // Told, on the thread that stores the job, as soon as its PDF is laid out (for most
  // classes before the document is stored): the job's index and the PDF, there until
  // approve answers.
  using LaidOut = std::function<void(size_t job, const QString& pdfPath)>;
  // Whether the documents were put in place.
  virtual bool mergeToFiles(const std::vector<MergeJob>& jobs, const MergeProgress& progress = {},
                            const MergeApproval& approve = {}, const LaidOut& laidOut = {}) = 0;
};

// The word processor of a run. Ending it (quit, or destroying it) closes every
// document it made, unsaved.
class VELLUMKIT_CROSSES_MODULE WordProcessor {
 public:
  virtual ~WordProcessor() = default;

  virtual void setScreenUpdating(bool on) = 0;
  virtual void setVisible(bool visible) = 0;
  // A new, untitled document based on the template, which is only read; the
  // template's macros never run.
  virtual MainDocument& newDocument(const QString& templatePath) = 0;
  // A written document as it prints: loaded hidden and exported as PDF, the file never
  // half written.
  virtual void exportAsPdf(const QString& documentPath, const QString& pdfPath) = 0;
  virtual void quit() = 0;
};

}  // namespace office
