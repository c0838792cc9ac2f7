/*
 * Routes every raised event to the event list that InstallNotifyLists set, through one
 * process-wide slot guarded by a shared_mutex. Raises share the lock, while installs and editors
 * take it alone.
 */
#include "core/notify/notify_event.h"

#include "core/logs/logger.h"
#include "core/notify/event_list.h"

namespace bramble {
namespace {

struct InstalledLists {
  std::shared_mutex mutex;
  TBSWEventList* events = nullptr;
};

InstalledLists& Installed() {
  static InstalledLists lists;
  return lists;
}

}  // namespace

void NotifyEvent(int event_code, const std::string& text) {
  InstalledLists& installed = Installed();
  // The lock is held across the whole raise, so a change lock waits until every running raise has
  // finished.
  std::shared_lock lock(installed.mutex);
  if (installed.events) {
    installed.events->NotifyEvent(event_code, text);
    return;
  }
  const std::string prefix = "*** NotifyEvent(" + std::to_string(event_code) + ", " + text;
  TLogger::getInstance().debug(prefix + ")");
  TLogger::getInstance().debug(prefix + ") END.");
}

void InstallNotifyLists(TBSWEventList* events, TBSWEmailContactList* contacts) {
  InstalledLists& installed = Installed();
  std::unique_lock lock(installed.mutex);
  installed.events = events;
  // The address book is set under the same exclusive lock, so no raise sees the list without its
  // contacts.
  if (events) events->Contacts = contacts;
}

std::unique_lock<std::shared_mutex> LockNotifyListsForChange() {
  return std::unique_lock(Installed().mutex);
}

}  // namespace bramble
