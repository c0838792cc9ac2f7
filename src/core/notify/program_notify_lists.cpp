/*
 * Loads a program's address book and event list and installs them for NotifyEvent, uninstalling
 * them on destruction.
 */
#include "core/notify/program_notify_lists.h"

#include "core/notify/notify_event.h"

namespace bramble {

ProgramNotifyLists::~ProgramNotifyLists() { InstallNotifyLists(nullptr, nullptr); }

void ProgramNotifyLists::LoadAndInstall(const std::string& program_folder) {
  auto lock = LockNotifyListsForChange();
  // The folder is joined without a separator, so it must end in one.
  Contacts.LoadFromFile(program_folder + kEmailListFileName);
  if (Contacts.Count() == 0) Contacts.AddSampleContact();
  LoadProgramEventList(Events, program_folder);
  // The lock is released first because InstallNotifyLists takes the same non-recursive mutex.
  lock.unlock();
  InstallNotifyLists(&Events, &Contacts);
}

}  // namespace bramble
