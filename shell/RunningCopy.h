#pragma once

#include <QLocalServer>
#include <QString>
#include <functional>

namespace shell {

// The running copy of the program answers a second start, which asks it to bring its
// window to the front, on a socket beside the lock that tells them apart.
class RunningCopy {
 public:
  // Listens at socketPath; each second start calls raise.
  RunningCopy(const QString& socketPath, std::function<void()> raise);

  // Asks the copy at socketPath to bring its window forward; whether one answered.
  static bool askToComeForward(const QString& socketPath);

 private:
  QLocalServer server_;
  std::function<void()> raise_;
};

}  // namespace shell
