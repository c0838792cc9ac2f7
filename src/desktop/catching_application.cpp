/*
 * Subclasses QApplication so that an exception escaping an event handler is caught in notify and
 * named. It is then handed to the one process-wide handler set by SetExceptionHandler, or written
 * to standard error when none is set.
 */
#include "desktop/catching_application.h"

#include <cxxabi.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <typeinfo>

namespace bramble {
namespace {

CatchingApplication::ExceptionHandler& Handler() {
  static CatchingApplication::ExceptionHandler handler;
  return handler;
}

void Hand(const std::string& class_name, const std::string& message) {
  // A handler that fails itself must not end the program it is protecting.
  try {
    if (Handler()) {
      Handler()(class_name, message);
      return;
    }
  } catch (...) {
  }
  // Reached when no handler is set and also when the handler itself threw.
  std::cerr << "brambleui: unhandled exception " << class_name << ": " << message << std::endl;
}

}  // namespace

std::string ExceptionClassName(const std::exception& error) {
  const char* mangled = typeid(error).name();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> plain(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

CatchingApplication::CatchingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void CatchingApplication::SetExceptionHandler(ExceptionHandler handler) {
  Handler() = std::move(handler);
}

bool CatchingApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    Hand(ExceptionClassName(error), error.what());
  } catch (...) {
    Hand("unknown exception", "");
  }
  // After a caught exception, the event counts as not handled.
  return false;
}

}  // namespace bramble
