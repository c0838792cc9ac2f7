/*
 * Logs an exception captured as an exception_ptr as an error, with the loop and the place it
 * escaped from.
 */
#include "core/control/escaped_exception.h"

#include <stdexcept>
#include <string>

#include "core/logs/logger.h"

namespace bramble {

void TraceEscapedException(const char* loop, const char* where, std::exception_ptr error) {
  const std::string prefix = std::string(loop) + "." + where + " - ";
  try {
    // `error` must not be null: rethrowing a null exception_ptr is undefined. Anything not derived
    // from std::exception is logged as unknown.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    TLogger::getInstance().error(prefix + e.what());
  } catch (...) {
    TLogger::getInstance().error(prefix + "unknown exception");
  }
}

}  // namespace bramble
