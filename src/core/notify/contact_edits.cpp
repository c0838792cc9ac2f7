/*
 * Keeps events consistent with the address book: an event names its contact through its Email
 * field, which holds the contact's UserName. Editing a contact renames those references, and
 * deleting one clears them and turns off the event's mail. ContactInUse lets a caller ask before
 * deleting. An index outside the book does nothing, or gives false.
 */
#include "core/notify/contact_edits.h"

#include "core/notify/email_contact_list.h"
#include "core/notify/event_list.h"

namespace bramble {
namespace {

bool InBook(const TBSWEmailContactList& contacts, int index) {
  return index >= 0 && index < contacts.Count();
}

}  // namespace

void EditContact(TBSWEmailContactList& contacts, TBSWEventList& events, int index,
                 const std::string& user_name, const std::string& emails,
                 const std::string& description) {
  if (!InBook(contacts, index)) return;
  TBSWEmailContactItem& contact = contacts[index];
  // The old name is saved before it is overwritten, because the events still refer to it.
  const std::string old_name = contact.UserName;
  contact.UserName = user_name;
  contact.Emails = emails;
  contact.Description = description;
  for (const auto& event : events) {
    if (event->Email == old_name) event->Email = user_name;
  }
}

bool ContactInUse(const TBSWEmailContactList& contacts, const TBSWEventList& events, int index) {
  if (!InBook(contacts, index)) return false;
  for (const auto& event : events) {
    if (event->Email == contacts[index].UserName) return true;
  }
  return false;
}

void DeleteContact(TBSWEmailContactList& contacts, TBSWEventList& events, int index) {
  if (!InBook(contacts, index)) return;
  // The name is copied while the contact still exists. Delete runs only after the events are
  // cleared.
  const std::string name = contacts[index].UserName;
  for (const auto& event : events) {
    if (event->Email == name) {
      event->Email.clear();
      event->EnabledEmail = false;
    }
  }
  contacts.Delete(index);
}

}  // namespace bramble
