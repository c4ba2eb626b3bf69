#include "office/libreoffice/InstancePool.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <com/sun/star/text/XTextDocument.hpp>

#include "office/libreoffice/OfficeLog.h"
#include "office/libreoffice/SafeStore.h"

namespace office::lo {

Q_LOGGING_CATEGORY(officeLog, "vellumkit.office")

namespace {

// What a further instance takes at its peak while it stores a class (measured: 141-148
// MB for classes of 50 to 100).
constexpr qint64 kInstanceBytes = 145LL * 1024 * 1024;

qint64 availableMemory() {
  QFile info(QStringLiteral("/proc/meminfo"));
  if (!info.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : info.readAll().split('\n')) {
    if (line.startsWith("MemAvailable:")) return line.simplified().split(' ').value(1).toLongLong() * 1024;
  }
  return -1;
}

// Gone, or ended and not yet reaped.
bool ended(pid_t pid) {
  if (processGone(pid)) return true;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.readAll();
  const qsizetype state = line.lastIndexOf(')') + 2;
  return state < 2 || state >= line.size() || line.at(state) == 'Z';
}

// Each document loaded as given; a text document then stored and loaded as ODF and laid
// out as PDF: the work a roster and a class's parts are, so that the filters, fonts and
// caches they take are read in. A warm-up that fails costs nothing but its time: the
// instance serves as it is.
void warmUp(const Instance& instance, const QStringList& documents) {
  const QDir work(instance.workFolder());
  try {
    for (const QString& document : documents) {
      const bool text = [&] {
        const LoadedDocument given = instance.load(document);
        if (!instance.call(OfficeError::FileFailed, document, bounds::kShortOperation,
                           [&] { return Reference<css::text::XTextDocument>(given.get(), UNO_QUERY).is(); })) {
          return false;
        }
        storeTo(instance, given.get(), work.filePath(QStringLiteral("warm-up.odt")), QStringLiteral("writer8"),
                bounds::kOpenOrSave);
        return true;
      }();
      if (!text) continue;
      const LoadedDocument stored = instance.load(work.filePath(QStringLiteral("warm-up.odt")));
      storeAsPdf(instance, stored.get(), work.filePath(QStringLiteral("warm-up.pdf")));
    }
  } catch (const OfficeError& error) {
    qCInfo(officeLog).noquote() << "a further office instance was not warmed up:" << error.description();
  }
}

}  // namespace

bool InstancePool::allRunning() {
  std::lock_guard lock(mutex_);
  for (size_t slot = 0; slot < instances_.size(); ++slot) {
    // One still starting counts as running: a run right after the start takes it as it comes up.
    if (tried_[slot] && (!instances_[slot] || ended(instances_[slot]->pid()))) return false;
  }
  return true;
}

int instancesFor(int classes, int limit) {
  int count = std::min({classes, QThread::idealThreadCount(), limit});
  if (const qint64 memory = availableMemory(); memory > 0) {
    count = static_cast<int>(std::min<qint64>(count, memory / 2 / kInstanceBytes));
  }
  return std::max(count, 1);
}

int partInstancesFor(int parts, int limit) { return std::min(kMostPartInstances, instancesFor(parts + 1, limit) - 1); }

InstancePool::InstancePool(const QString& programDir, int count, const QString& profileToCopy,
                           const QStringList& warmUpDocuments)
    : programDir_(programDir), profileToCopy_(profileToCopy) {
  startSlots(count, warmUpDocuments);
}

int InstancePool::size() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(instances_.size());
}

void InstancePool::grow(int count) { startSlots(count, {}); }

void InstancePool::startSlots(int count, const QStringList& warmUpDocuments) {
  std::lock_guard lock(mutex_);
  while (instances_.size() < static_cast<size_t>(count)) {
    const size_t slot = instances_.size();
    instances_.emplace_back();
    tried_.push_back(false);
    threads_.emplace_back([this, slot, warmUpDocuments] { keep(warmUpDocuments, slot); });
  }
}

InstancePool::~InstancePool() {
  // Starts under way finish first: an office is never left half started.
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void InstancePool::keep(const QStringList& warmUpDocuments, size_t slot) {
  std::unique_ptr<Instance> instance;
  try {
    instance = std::make_unique<Instance>(programDir_, profileToCopy_);
    if (!warmUpDocuments.isEmpty()) warmUp(*instance, warmUpDocuments);
  } catch (const OfficeError& error) {
    qCWarning(officeLog).noquote() << "a further office instance did not start:" << error.description();
  } catch (const css::uno::Exception& error) {
    // Whatever else the bridge lets through as the office goes costs this instance
    // alone, never the program: this thread's end would end it.
    qCWarning(officeLog).noquote() << "a further office instance did not start:" << fromUno(error.Message);
  }
  std::unique_lock lock(mutex_);
  instances_[slot] = std::move(instance);
  tried_[slot] = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return ending_; });
  instance = std::move(instances_[slot]);
  lock.unlock();
  instance.reset();
}

const Instance* InstancePool::waitUntilUp(int i, const std::function<bool()>& givenUp) {
  const auto slot = static_cast<size_t>(i);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return tried_[slot] || givenUp(); });
  return instances_[slot].get();
}

void InstancePool::wake() {
  // Taken and let go, so that a wait between its look at givenUp() and its sleep hears
  // this.
  { std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

}  // namespace office::lo
