#pragma once

#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "office/libreoffice/EngineFailure.h"
#include "office/libreoffice/Uno.h"
#include "office/libreoffice/Watchdog.h"

namespace office::lo {

// A document the engine has loaded, closed unsaved when its owner lets it go.
class LoadedDocument {
 public:
  LoadedDocument() = default;
  explicit LoadedDocument(Reference<css::lang::XComponent> document) : document_(std::move(document)) {}
  ~LoadedDocument() { close(); }
  LoadedDocument(LoadedDocument&& other) noexcept : document_(std::exchange(other.document_, {})) {}
  LoadedDocument& operator=(LoadedDocument&& other) noexcept;
  LoadedDocument(const LoadedDocument&) = delete;
  LoadedDocument& operator=(const LoadedDocument&) = delete;

  const Reference<css::lang::XComponent>& get() const { return document_; }
  // Closes it now, unsaved. An engine that will not close it, or is gone, leaves
  // nothing more to do.
  void close() noexcept;

 private:
  Reference<css::lang::XComponent> document_;
};

// A soffice.bin process of our own: private profile inside a work folder of ours, reached over a pipe with a random
// name, killed by the kernel if this program dies. Destroying it ends the process and removes all it left.
class Instance {
 public:
  // Throws OfficeError(EngineUnavailable) when soffice.bin is not there, and
  // OfficeError(EngineStartFailed) when it does not come up. A profile to start from,
  // if given (another instance's), spares the office making one of its own, which
  // costs it a second start; without one it starts from a copy of the profile the
  // program keeps in the user's cache folder for the installed office, and keeps one
  // there once it has set up a new one.
  explicit Instance(const QString& programDir, const QString& profileToCopy = {});
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  const Reference<css::uno::XComponentContext>& context() const { return context_; }
  const Reference<css::frame::XDesktop2>& desktop() const { return desktop_; }
  pid_t pid() const { return pid_.load(); }
  // Whether the office's process has ended (died, or was killed).
  bool gone() const;
  // Where documents of this instance keep their working files; removed with it.
  QString workFolder() const { return work_.path(); }
  QString profileFolder() const { return work_.filePath(QStringLiteral("profile")); }
  const QString& programDir() const { return programDir_; }

  // Loads a document hidden, its macros never run.
  LoadedDocument load(const QString& path, bool asTemplate = false) const;
  // Whether it has loaded a document: a new office's first load and export cost more
  // than later ones (its filters, fonts and caches are read on first use).
  bool warm() const { return loaded_.load(); }
  // Whether it has opened a workbook: the first one costs more again, as the office's
  // spreadsheet is read in.
  bool openedWorkbook() const { return openedWorkbook_.load(); }

  // Runs one engine operation within a bound on its time: past it the office is ended,
  // and the operation fails as one that did not answer. Engine exceptions become
  // OfficeError, as guarded() makes them; the outermost operation names the failure, so
  // that the teacher hears of the file they know, not of a working file inside it.
  template <typename Operation>
  auto call(int number, const QString& what, std::chrono::milliseconds limit, Operation&& operation) const {
    Watchdog::Arm arm(watchdog_, std::chrono::duration_cast<std::chrono::milliseconds>(limit * boundScale_));
    try {
      return guarded(number, what, std::forward<Operation>(operation));
    } catch (const OfficeError& error) {
      if (!arm.outermost()) throw;
      if (arm.fired()) throw OfficeError::withCause(number, what, cause::kOfficeHung, error.details());
      if (!error.cause().isEmpty()) throw OfficeError::withCause(number, what, error.cause(), error.details());
      throw;
    }
  }
  // Tests shorten the bounds to see them act.
  void setBoundScale(double scale) { boundScale_ = scale; }

  // Ends the process at once; safe to call from a signal handler.
  void abandon() const noexcept;
  // Ends every office process of this program at once, the same way.
  static void abandonAll() noexcept;

  // What copies of this program that died without ending their offices left in the
  // temporary folder: work folders, profiles and pipes of processes that are gone.
  static void removeLeftoversOfDeadCopies();

 private:
  void writeNewProfile();
  // Starts the office on the profile and connects to it.
  void start();
  void spawn();
  bool processExited(int* exitCode);
  void connect();
  // What the office wrote on its standard output and error, its last 8 KB.
  QString officeOutput() const;
  void recordPipes();
  void terminate();

  QString programDir_;
  QTemporaryDir work_;
  QString pipeName_;
  std::atomic<pid_t> pid_ = -1;
  mutable std::atomic<bool> loaded_ = false;
  mutable std::atomic<bool> openedWorkbook_ = false;
  QStringList pipes_;
  mutable Watchdog watchdog_{pid_};
  double boundScale_ = 1.0;
  Reference<css::uno::XComponentContext> context_;
  Reference<css::frame::XDesktop2> desktop_;
};

// How long engine operations may take before the office counts as hung: many times
// what they take on a slow machine, so that only a hung office reaches them.
namespace bounds {
using namespace std::chrono_literals;
inline constexpr std::chrono::milliseconds kShortOperation = 30s;
inline constexpr std::chrono::milliseconds kOpenOrSave = 120s;
// A class's merged document: its load and store grow with its records.
inline std::chrono::milliseconds classDocument(int records) { return 60s + records * 200ms; }
}  // namespace bounds

// Whether no process of that id runs any more.
bool processGone(qint64 pid);

}  // namespace office::lo
