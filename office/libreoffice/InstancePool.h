#pragma once

#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "office/libreoffice/Instance.h"

namespace office::lo {

// Further office instances, started each on a thread of its own as soon as the pool is
// made, so that their start-up overlaps other work; documents are then stored on them
// in parallel. Each thread lives as long as its instance: the kernel ends an office
// when the thread that started it ends. Destroying the pool ends them all.
// How many instances store the documents of so many classes, the run's own among them:
// one per class up to the cores and the limit, and no more than half the free memory
// holds.
constexpr int kMaxInstances = 8;
int instancesFor(int classes, int limit = kMaxInstances);
// The most further instances a class alone in its run lays its PDF out on, in parts,
// while the run's own stores it: with more the parts would wait on that store anyway.
constexpr int kMostPartInstances = 4;
// The further instances a class alone lays so many parts out on, beside the run's own.
int partInstancesFor(int parts, int limit = kMaxInstances);

class InstancePool {
 public:
  // Each instance starts from a copy of the given profile (see Instance). With warm-up
  // documents, each once up opens them (and lays a text document out) before it is
  // offered for work: the office's first loads and exports cost more than later ones.
  InstancePool(const QString& programDir, int count, const QString& profileToCopy,
               const QStringList& warmUpDocuments = {});
  ~InstancePool();
  InstancePool(const InstancePool&) = delete;
  InstancePool& operator=(const InstancePool&) = delete;

  int size();
  // Starts further instances, up to count in all: for a run that needs them now, so
  // without the warm-up.
  void grow(int count);
  // Whether every instance is up or still starting, and no office of theirs has ended: a
  // pool kept for the next run serves it only so.
  bool allRunning();
  // Instance i once it has tried to start, or null when it did not come up (the reason
  // on standard error); null too as soon as givenUp() holds, looked at again at each
  // wake().
  const Instance* waitUntilUp(int i, const std::function<bool()>& givenUp);
  void wake();

 private:
  void keep(const QStringList& warmUpDocuments, size_t slot);
  void startSlots(int count, const QStringList& warmUpDocuments);

  const QString programDir_;
  const QString profileToCopy_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Instance>> instances_;
  std::vector<bool> tried_;
  bool ending_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace office::lo
