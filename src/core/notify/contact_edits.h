#pragma once
// Changes to the address book that the event list follows: events refer to contacts by name.

#include <string>

namespace bramble {

class TBSWEmailContactList;
class TBSWEventList;

// Stores the three texts in contact `index`; every event mailing to its old name mails to the new
// one. An index outside the book changes nothing.
void EditContact(TBSWEmailContactList& contacts, TBSWEventList& events, int index,
                 const std::string& user_name, const std::string& emails,
                 const std::string& description);

// Whether an event mails to contact `index`: deleting it then needs the user's yes.
bool ContactInUse(const TBSWEmailContactList& contacts, const TBSWEventList& events, int index);

// Deletes contact `index`; the events mailing to it lose their contact and their mail switch.
void DeleteContact(TBSWEmailContactList& contacts, TBSWEventList& events, int index);

}  // namespace bramble
