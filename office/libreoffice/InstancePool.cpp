#include "office/libreoffice/InstancePool.h"

#include <cstdio>

namespace office::lo {

InstancePool::InstancePool(const QString& programDir, int count, const QString& profileToCopy)
    : instances_(static_cast<size_t>(count)), tried_(static_cast<size_t>(count), false) {
  for (size_t slot = 0; slot < instances_.size(); ++slot) {
    threads_.emplace_back([this, programDir, profileToCopy, slot] { keep(programDir, profileToCopy, slot); });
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

void InstancePool::keep(const QString& programDir, const QString& profileToCopy, size_t slot) {
  std::unique_ptr<Instance> instance;
  try {
    instance = std::make_unique<Instance>(programDir, profileToCopy);
  } catch (const OfficeError& error) {
    std::fprintf(stderr, "vellumkit: a further office instance did not start: %s\n", qPrintable(error.description()));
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

bool InstancePool::tried(int i, const Instance** instance) {
  const auto slot = static_cast<size_t>(i);
  std::lock_guard lock(mutex_);
  *instance = instances_[slot].get();
  return tried_[slot];
}

}  // namespace office::lo
