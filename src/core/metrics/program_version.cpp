/*
 * Gives the build's version text, fixed at compile time by the BRAMBLE_VERSION macro.
 */
#include "core/metrics/program_version.h"

namespace bramble {

std::string_view ProgramVersion() {
  return BRAMBLE_VERSION;
}

}  // namespace bramble
