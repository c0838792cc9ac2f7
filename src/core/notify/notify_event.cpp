#include "core/notify/notify_event.h"

#include "core/logs/logger.h"

namespace bramble {

// Only the trace lines for now: the event list with its sounds and mails takes over this body.
void NotifyEvent(int event_code, const std::string& text) {
  const std::string prefix = "*** NotifyEvent(" + std::to_string(event_code) + ", " + text;
  TLogger::getInstance().debug(prefix + ")");
  TLogger::getInstance().debug(prefix + ") END.");
}

}  // namespace bramble
