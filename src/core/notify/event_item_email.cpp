/*
 * Mails an event's notification when email notification is on in the runtime settings: it looks up
 * the contact named in Email in the owning list's Contacts and hands that contact's addresses and
 * the text to HandOverEmail.
 */
#include "core/logs/logger.h"
#include "core/notify/email_contact_list.h"
#include "core/notify/event_list.h"
#include "core/notify/send_email.h"
#include "core/settings/runtime_settings.h"

namespace bramble {

void TBSWEventItem::DoEmail(const std::string& text) const {
  if (!RuntimeSettings()->NotifyByEmail) return;
  const TBSWEmailContactList* contacts = Owner_ ? Owner_->Contacts : nullptr;
  // Having no owner or no contact list gives -1, just like an unknown name, so nothing is sent
  // after the trace line.
  const int index = contacts ? contacts->FindItemByName(Email) : -1;
  const std::string prefix = ">>> DoEmail(" + text + ")";
  TLogger::getInstance().debug(prefix + " i=" + std::to_string(index));
  if (index < 0) return;
  HandOverEmail((*contacts)[index].Emails, text);
  TLogger::getInstance().debug(prefix + " - end");
}

}  // namespace bramble
