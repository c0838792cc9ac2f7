/*
 * The service is started on close only when all five facts line up.
 */
#include "core/editor/close_decision.h"

namespace bramble {

bool ShouldStartServiceOnClose(const CloseFacts& facts) {
  return !facts.system_shutting_down && !facts.exit_and_stop && facts.start_service_when_close &&
         facts.service_installed && !facts.service_running;
}

}  // namespace bramble
