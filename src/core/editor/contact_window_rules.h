#pragma once
// What the contact windows decide without drawing: whether an entered contact can be kept, and
// the texts that show a chosen contact.

#include <string>

namespace bramble {

class TBSWEmailContactList;
class TBSWEmailContactItem;

enum class TContactEntryCheck {
  kOk,
  kEmpty,      // no name or no address: the book never keeps such a contact
  kNameTaken,  // another contact has the name; events find contacts by name
};

// Checks the texts of the edit window for contact `editing` (-1 for a new one): a contact may
// keep its own name.
TContactEntryCheck CheckContactEntry(const TBSWEmailContactList& contacts, int editing,
                                     const std::string& user_name, const std::string& emails);

// The "Selected contact" line: the name in double quotes, a blank and the addresses as written.
std::string SelectedContactLine(const TBSWEmailContactItem& contact);

// The event window's contact box: the name, then each address on a line of its own (split at the
// commas, blanks dropped). LF line ends.
std::string ContactBoxText(const TBSWEmailContactItem& contact);

}  // namespace bramble
