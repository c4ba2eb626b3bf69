#pragma once

#include <sys/types.h>

#include <QString>
#include <QTemporaryDir>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "office/libreoffice/Uno.h"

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
  bool isOpen() const { return document_.is(); }
  // Closes it now, unsaved. An engine that will not close it, or is gone, leaves
  // nothing more to do.
  void close() noexcept;

 private:
  Reference<css::lang::XComponent> document_;
};

// A soffice.bin process of our own: private profile, reached over a pipe with a random
// name, killed by the kernel if this program dies. Destroying it ends the process.
class Instance {
 public:
  // Throws OfficeError(EngineUnavailable) when soffice.bin is not there, and
  // OfficeError(EngineStartFailed) when it does not come up.
  explicit Instance(const QString& programDir);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  const Reference<css::uno::XComponentContext>& context() const { return context_; }
  const Reference<css::frame::XDesktop2>& desktop() const { return desktop_; }

  // Loads a document hidden, its macros never run.
  LoadedDocument load(const QString& path, bool asTemplate = false) const;

 private:
  void spawn();
  bool processExited(int* exitCode);
  void connect();
  void terminate();

  QString programDir_;
  QTemporaryDir profile_;
  QString pipeName_;
  QString logPath_;
  pid_t pid_ = -1;
  Reference<css::uno::XComponentContext> context_;
  Reference<css::frame::XDesktop2> desktop_;
};

}  // namespace office::lo
