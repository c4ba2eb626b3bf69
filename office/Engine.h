#pragma once

#include <QString>
#include <memory>

#include "office/Crossing.h"
#include "office/Spreadsheet.h"
#include "office/WordProcessor.h"

namespace office {

// The office of this program, hidden and private to it: one instance that serves the
// spreadsheet and the word processor, and while a run stores its documents, further
// instances beside it (classesComing): one each for many classes, for a class alone
// several that lay its certificates out in parts. Destroying it ends them all.
class VELLUMKIT_CROSSES_MODULE Engine {
 public:
  virtual ~Engine() = default;

  virtual Spreadsheet& spreadsheet() = 0;
  // What the run knows early: this many classes are coming to the next word processor.
  // The engine may start further instances for them now, in the background, to store
  // the documents on in parallel; those started before end. 0: none are coming.
  virtual void classesComing(int classes) = 0;
  // From now on the further instances stay from one run to the next until the engine
  // ends, and a run that needs no more than are up uses them as they stand: for a
  // program that makes many runs in a row.
  virtual void keepInstancesBetweenRuns() = 0;
  // Starts now, ahead of the runs, the further instances a run of so many classes takes,
  // each opening the given documents once it is up and laying out those that are text
  // (the documents are copied first), so that the runs find them warm; from now on they
  // stay from one run to the next, as with keepInstancesBetweenRuns. For a program that
  // waits on its user before it runs.
  virtual void startInstancesAhead(int classes, const QStringList& warmUpDocuments) = 0;
  // A spreadsheet on a further instance started ahead, up and warm, for the next run to
  // prepare its roster on while its template is read on the word processor's instance;
  // null when there is none. It serves until that run's roster is saved.
  virtual Spreadsheet* spreadsheetBeside() = 0;
  // At most this many instances store a run's documents, the run's own among them.
  virtual void setInstanceLimit(int most) = 0;
  // Removes from a folder what copies of this program that died while they saved into it
  // left there.
  virtual void removeLeftoversIn(const QString& folder) = 0;
  // A word processor for one run, hidden, with the instances started for it.
  virtual std::unique_ptr<WordProcessor> startWordProcessor() = 0;
  // Ends all its office processes at once, so that a call waiting on them returns with
  // an error; safe to call from a signal handler.
  virtual void abandon() noexcept = 0;
};

}  // namespace office
