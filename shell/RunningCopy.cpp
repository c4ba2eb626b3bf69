#include "shell/RunningCopy.h"

#include <QLocalSocket>

namespace shell {

namespace {

constexpr int kAnswerMs = 2000;
const QByteArray kComeForward = "come forward\n";

}  // namespace

RunningCopy::RunningCopy(const QString& socketPath, std::function<void()> raise) : raise_(std::move(raise)) {
  // Only this user may ask: the socket is the owner's alone.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  // A copy that crashed left its socket; the lock has already told that it is gone.
  QLocalServer::removeServer(socketPath);
  server_.listen(socketPath);
  QObject::connect(&server_, &QLocalServer::newConnection, [this] {
    while (QLocalSocket* asking = server_.nextPendingConnection()) {
      QObject::connect(asking, &QLocalSocket::readyRead, asking, [this, asking] {
        if (asking->readAll().startsWith(kComeForward.trimmed())) raise_();
        asking->disconnectFromServer();
      });
      QObject::connect(asking, &QLocalSocket::disconnected, asking, &QObject::deleteLater);
    }
  });
}

bool RunningCopy::askToComeForward(const QString& socketPath) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(kAnswerMs)) return false;
  socket.write(kComeForward);
  return socket.waitForBytesWritten(kAnswerMs);
}

}  // namespace shell
