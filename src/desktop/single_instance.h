#pragma once
// One desktop program at a time: the first instance holds a named lock for its whole run and
// listens on a local socket; a later one finds the lock taken, asks the first to come to the
// front and ends without a window.

#include <QObject>
#include <QString>
#include <optional>

#include "platform/service/named_lock.h"

class QLocalServer;

namespace bramble {

// Held while one starting instance decides whether it is the first.
inline constexpr char kDesktopInstanceCheckLock[] = "Bramble Sweeper.OneInstance32.CriticalSection";

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the instance lock; true when this is the only instance (it then listens for later
  // ones), false when another instance holds it.
  bool TryBecomeFirst();
  // A later instance: asks the holder to come to the front; whether it was told.
  static bool AskFirstToFront();
  // Where the holder listens: in the runtime folder beside the lock files.
  static QString SocketPath();

 signals:
  // A later instance asked this one to come to the front.
  void FrontRequested();

 private:
  std::optional<NamedLock> lock_;
  QLocalServer* server_ = nullptr;
};

}  // namespace bramble
