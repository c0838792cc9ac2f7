/*
 * Only "Scan Now" after a double-click forces the job enabled; every other way of closing the
 * dialog restores the earlier flag.
 */
#include "core/editor/job_edit_rules.h"

namespace bramble {

bool EnabledAfterEdit(bool was_enabled, TEditResult result, TEditOrigin origin) {
  if (origin == TEditOrigin::kDoubleClick && result == TEditResult::kScanNow) return true;
  return was_enabled;
}

}  // namespace bramble
