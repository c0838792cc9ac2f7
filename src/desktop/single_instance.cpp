#include "desktop/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <chrono>
#include <thread>

#include "core/program/program_names.h"
#include "platform/service/runtime_folder.h"

namespace bramble {
namespace {

using namespace std::chrono_literals;

constexpr char kFrontRequest[] = "front\n";
// The check lock is held only for a moment; a holder that hangs longer must not stop the start.
constexpr auto kCheckLockWait = 5s;
constexpr int kSocketWaitMs = 5000;

std::optional<NamedLock> TakeCheckLock() {
  const auto deadline = std::chrono::steady_clock::now() + kCheckLockWait;
  while (true) {
    if (auto lock = NamedLock::TryAcquire(kDesktopInstanceCheckLock)) return lock;
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(10ms);
  }
}

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::SocketPath() {
  return QString::fromStdString(RuntimeFolder() + "/" + kDesktopProgram + ".instance");
}

bool SingleInstance::TryBecomeFirst() {
  // Two instances starting together decide one after the other.
  const std::optional<NamedLock> check = TakeCheckLock();
  lock_ = NamedLock::TryAcquire(kDesktopInstanceLock);
  if (!lock_) return false;
  // Listening before the check lock goes: a later instance always finds the socket.
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket file left by a crashed holder: the lock says nobody listens on it.
  QLocalServer::removeServer(SocketPath());
  server_->listen(SocketPath());
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      connect(client, &QLocalSocket::readyRead, this, [this, client] {
        while (client->canReadLine()) {
          if (client->readLine() == kFrontRequest) emit FrontRequested();
        }
      });
    }
  });
  return true;
}

bool SingleInstance::AskFirstToFront() {
  QLocalSocket socket;
  socket.connectToServer(SocketPath());
  if (!socket.waitForConnected(kSocketWaitMs)) return false;
  socket.write(kFrontRequest);
  const bool sent = socket.waitForBytesWritten(kSocketWaitMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kSocketWaitMs);
  return sent;
}

}  // namespace bramble
