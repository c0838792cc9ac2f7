#pragma once
// Acts on a modal window once it is up: the test schedules the user's steps, then opens it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace bramble::testing {

// Polls the event loop until a modal window of type T is active, then runs `act` on it once.
// The poll stops itself; a window `act` left open is a failure and is cancelled, so that a
// failing test ends instead of waiting for a user.
template <class T>
void WhenModal(std::function<void(T&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
    if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(*window);
      if (window->isVisible()) {
        ADD_FAILURE() << "the window is still open";
        window->reject();
      }
    }
  });
  timer->start();
}

}  // namespace bramble::testing
