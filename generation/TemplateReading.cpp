/*
 * Opens the template, reads its placeholders and fonts and prepares it for the merge, on a thread
 * of its own or in the caller's. On the thread, work() runs the steps in order and raises
 * stepsDone_ under mutex_ after each; callers wait for that count in awaitStep before they use
 * what a step left in the members. Without the thread, the constructor reads and the first call of
 * prepared() does the rest.
 */
#include "generation/TemplateReading.h"

#include <stdexcept>

#include "generation/TemplateFonts.h"

namespace generation {

namespace {

// The steps of the thread, in order.
constexpr int kRead = 1;
constexpr int kPrepared = 2;

}  // namespace

TemplateReading::TemplateReading(office::WordProcessor& word, const RunInputs& inputs, bool besideTheRoster)
    : word_(word), inputs_(inputs), beside_(besideTheRoster) {
  if (beside_) {
    // Started in the constructor's body, when every member the thread uses has been built.
    thread_ = std::thread([this] { work(); });
  } else {
    read();
  }
}

TemplateReading::~TemplateReading() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so that the thread cannot miss it between testing its condition and
    // falling asleep, which would leave join() waiting.
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

Check TemplateReading::placeholdersRead() {
  if (beside_) awaitStep(kRead);
  return refusal_;
}

void TemplateReading::fieldNamesRead(const QStringList& names) {
  if (!beside_) return;
  {
    std::lock_guard lock(mutex_);
    // The first names win: prepared() passes them again, when the thread may already be working
    // with the earlier ones.
    if (fieldNames_) return;
    fieldNames_ = names;
  }
  changed_.notify_all();
}

office::MainDocument& TemplateReading::prepared(const QStringList& fieldNames) {
  if (beside_) {
    fieldNamesRead(fieldNames);
    awaitStep(kPrepared);
  } else if (!preparedHere_) {
    readOwnLayout();
    prepare(fieldNames);
    preparedHere_ = true;
  }
  return *document_;
}

void TemplateReading::read() {
  document_ = &word_.newDocument(inputs_.templatePath);
  auto placeholders = templatePlaceholders(*document_, inputs_.templatePath);
  fontNotices_ = templateFontNotices(*document_);
  if (auto* refusal = std::get_if<Refusal>(&placeholders)) {
    refusal_ = *refusal;
  } else {
    placeholders_ = std::get<TemplatePlaceholders>(std::move(placeholders));
  }
}

void TemplateReading::readOwnLayout() {
  // Before the template is prepared: the proof holds the certificates against it.
  if (inputs_.proveBeforeWriting) templatePrint_.emplace(readTemplatePrint(*document_, placeholders_.boxTexts));
}

void TemplateReading::prepare(const QStringList& fieldNames) {
  prepareTemplate(*document_, fieldNames,
                  replaceTexts(inputs_.today.year(), inputs_.schoolNumber, inputs_.dayNumerals));
  // What every class's merge copies is taken now: beside the roster, while the roster
  // is still being prepared.
  document_->readyToMerge();
}

void TemplateReading::work() {
  const auto stepDone = [this] {
    {
      std::lock_guard lock(mutex_);
      ++stepsDone_;
    }
    changed_.notify_all();
  };
  try {
    read();
    stepDone();
    if (refusal_) return;
    readOwnLayout();
    QStringList names;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return fieldNames_.has_value() || stopping_; });
      if (stopping_) return;
      names = *fieldNames_;
    }
    prepare(names);
    stepDone();
  } catch (...) {
    {
      std::lock_guard lock(mutex_);
      // An exception that left the thread's function would end the program; kept here, it is
      // rethrown by awaitStep in the caller's thread.
      failure_ = std::current_exception();
    }
    changed_.notify_all();
  }
}

void TemplateReading::awaitStep(int step) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stepsDone_ >= step || failure_ || (step > kRead && refusal_); });
  if (failure_) std::rethrow_exception(failure_);
  // After a refusal work() returns with stepsDone_ at 1, so a wait for kPrepared (2) is ended by
  // refusal_ and throws here.
  if (stepsDone_ < step) throw std::logic_error("the template was refused: it is not prepared");
}

}  // namespace generation
