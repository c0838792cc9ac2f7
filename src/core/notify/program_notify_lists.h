#pragma once
// The event list and the address book a program keeps for its whole run, loaded from the program
// folder and installed for NotifyEvent.

#include <string>

#include "core/notify/email_contact_list.h"
#include "core/notify/event_list.h"

namespace bramble {

class ProgramNotifyLists {
 public:
  ProgramNotifyLists() = default;
  // Uninstalls the lists.
  ~ProgramNotifyLists();
  ProgramNotifyLists(const ProgramNotifyLists&) = delete;
  ProgramNotifyLists& operator=(const ProgramNotifyLists&) = delete;

  // EventList.dat with the default events when it holds none, EmailList.dat with the sample contact
  // when it holds none (neither written until someone changes them); then NotifyEvent uses them.
  void LoadAndInstall(const std::string& program_folder);

  TBSWEventList Events;
  TBSWEmailContactList Contacts;
};

}  // namespace bramble
