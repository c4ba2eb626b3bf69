#pragma once

#include <QStringList>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "generation/ClassProof.h"
#include "generation/Refusal.h"
#include "generation/RunInputs.h"
#include "generation/TemplatePreparation.h"
#include "office/WordProcessor.h"

namespace generation {

// The template's half of a run up to the merge: the template opened in the word
// processor, its placeholders and fonts read, its own layout read back for the proof,
// and, once the roster's headers are known, the template prepared as the main document.
// Beside a roster prepared on another instance, all of it runs on a thread of its own,
// each step as soon as it can; else each step when it is asked for, in the run's order:
// the template is read before the roster is opened and prepared once it is saved.
// Engine failures are thrown where the step's result is asked for.
class TemplateReading {
 public:
  TemplateReading(office::WordProcessor& word, const RunInputs& inputs, bool besideTheRoster);
  // Stops the thread at its next step and waits for it.
  ~TemplateReading();
  TemplateReading(const TemplateReading&) = delete;
  TemplateReading& operator=(const TemplateReading&) = delete;

  // Once the template is read: its refusal, if it has nothing to merge.
  Check placeholdersRead();
  // Valid once placeholdersRead() has answered; the roster phase may hold it before.
  const TemplatePlaceholders& placeholders() const { return placeholders_; }
  const QStringList& fontNotices() const { return fontNotices_; }
  // The roster's field names, checked against the placeholders: the template can be
  // prepared.
  void fieldNamesRead(const QStringList& names);
  // The main document prepared for these field names (the roster's, as saved; once,
  // however often asked), and the template's own layout as read back before, when the
  // proof wants it.
  office::MainDocument& prepared(const QStringList& fieldNames);
  std::optional<TemplatePrint>& templatePrint() { return templatePrint_; }

 private:
  void read();
  void readOwnLayout();
  void prepare(const QStringList& fieldNames);
  void work();
  // Waits until the step is done (or failed), rethrowing its failure.
  void awaitStep(int step);

  office::WordProcessor& word_;
  const RunInputs& inputs_;
  const bool beside_;
  office::MainDocument* document_ = nullptr;
  TemplatePlaceholders placeholders_;
  QStringList fontNotices_;
  Check refusal_;
  std::optional<TemplatePrint> templatePrint_;
  bool preparedHere_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  int stepsDone_ = 0;
  std::optional<QStringList> fieldNames_;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace generation
