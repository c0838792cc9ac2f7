#include "core/notify/event_list.h"
#include "core/settings/runtime_settings.h"
namespace bramble {
void TBSWEventItem::DoEmail(const std::string&) const {
  if (!RuntimeSettings()->NotifyByEmail) return;
}
}  // namespace bramble
