#pragma once
// The program's QApplication: an exception that escapes an event handler is handed to the error
// catcher, and the event loop goes on. Qt itself cannot pass an exception through its loop.

#include <QApplication>
#include <exception>
#include <functional>
#include <string>

namespace bramble {

class CatchingApplication : public QApplication {
  Q_OBJECT

 public:
  // Given the exception's class name and message.
  using ExceptionHandler =
      std::function<void(const std::string& class_name, const std::string& message)>;

  CatchingApplication(int& argc, char** argv);

  // The one handler of the process; empty: an escaped exception is only written to standard
  // error. The error catcher sets it while it is enabled.
  static void SetExceptionHandler(ExceptionHandler handler);

  bool notify(QObject* receiver, QEvent* event) override;
};

// The class name of `error` as the source spells it ("std::runtime_error").
std::string ExceptionClassName(const std::exception& error);

}  // namespace bramble
