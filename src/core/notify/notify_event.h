#pragma once
// The single entry for raising an event (a job's run starting, ending or being stopped, a disk
// alarm, a damaged log), callable from any thread, and the program's event list and address book
// behind it.

#include <mutex>
#include <shared_mutex>
#include <string>

namespace bramble {

class TBSWEventList;
class TBSWEmailContactList;

// Raises the event through the installed event list; without one only the trace shows it.
void NotifyEvent(int event_code, const std::string& text);

// Installs the program's lists (not owned; both must outlive their use, nullptr removes them). The
// event list looks its contacts up in `contacts`.
void InstallNotifyLists(TBSWEventList* events, TBSWEmailContactList* contacts);

// Held while the installed lists are changed (the desktop program's editors): events raised by
// job workers meanwhile wait instead of reading half an edit.
std::unique_lock<std::shared_mutex> LockNotifyListsForChange();

}  // namespace bramble
