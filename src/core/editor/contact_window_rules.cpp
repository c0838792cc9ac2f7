/*
 * Decides whether a contact typed into the edit window can be kept, and builds the two texts that
 * show a chosen contact.
 */
#include "core/editor/contact_window_rules.h"

#include "core/notify/email_contact_list.h"
#include "core/notify/mail_message.h"

namespace bramble {
namespace {

// Only blanks and tabs count as blank, and an empty text counts as blank too.
bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

TContactEntryCheck CheckContactEntry(const TBSWEmailContactList& contacts, int editing,
                                     const std::string& user_name, const std::string& emails) {
  if (Blank(user_name) || SplitAddresses(emails).empty()) return TContactEntryCheck::kEmpty;
  for (int i = 0; i < contacts.Count(); ++i) {
    // Names compare exactly, so "Ann" and "ann " are different names and neither a case difference
    // nor a trailing blank counts as a clash.
    if (i != editing && contacts[i].UserName == user_name) return TContactEntryCheck::kNameTaken;
  }
  return TContactEntryCheck::kOk;
}

std::string SelectedContactLine(const TBSWEmailContactItem& contact) {
  return '"' + contact.UserName + "\" " + contact.Emails;
}

std::string ContactBoxText(const TBSWEmailContactItem& contact) {
  std::string text = contact.UserName;
  for (const std::string& address : SplitAddresses(contact.Emails)) {
    std::string line;
    // Only space characters are dropped, so "x y" becomes "xy" while a tab stays in place.
    for (char c : address) {
      if (c != ' ') line += c;
    }
    text += '\n' + line;
  }
  return text;
}

}  // namespace bramble
