/*
 * Unregisters from its manager on destruction, and passes the manager's change notices to OnChange
 * only while registered.
 */
#include "core/control/keep_files_change_link.h"

#include "core/control/keep_files.h"

namespace bramble {

TKeepFilesChangeLink::~TKeepFilesChangeLink() {
  if (FSender) FSender->UnRegisterChanges(*this);
}

void TKeepFilesChangeLink::Change() {
  if (OnChange && FSender) OnChange(*FSender);
}

}  // namespace bramble
