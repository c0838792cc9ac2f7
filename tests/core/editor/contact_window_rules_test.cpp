/*
 * Tests the contact window's rules. CheckContactEntry judges a typed name and address text against
 * a contact list, taking into account which entry, if any, is being edited. SelectedContactLine
 * and ContactBoxText render one contact for display. Each test builds its own list or item, so no
 * state passes between tests.
 */
#include "core/editor/contact_window_rules.h"

#include <gtest/gtest.h>

#include "core/notify/email_contact_list.h"

namespace bramble {
namespace {

TEST(ContactWindowRules, AnEntryNeedsTextsAndANameNoOtherContactHas) {
  TBSWEmailContactList book;
  book.Add("Admins", "root@example.invalid", "");
  book.Add("Backup", "backup@example.invalid", "");
  // editing is the index of the contact being changed, or -1 for a new one. An edited contact may
  // keep its own name but not take another contact's: index 0 is Admins, added first, so 0 with
  // Admins is kOk while 0 with Backup is kNameTaken.
  const struct {
    int editing;
    const char* name;
    const char* emails;
    TContactEntryCheck expected;
  } cases[] = {
      {-1, "Ops", "ops@example.invalid", TContactEntryCheck::kOk},
      {-1, "", "ops@example.invalid", TContactEntryCheck::kEmpty},
      {-1, "  ", "ops@example.invalid", TContactEntryCheck::kEmpty},
      {-1, "Ops", "", TContactEntryCheck::kEmpty},
      {-1, "Ops", " , ,", TContactEntryCheck::kEmpty},  // commas and blanks hold no address
      {-1, "Admins", "x@example.invalid", TContactEntryCheck::kNameTaken},
      {0, "Admins", "new@example.invalid", TContactEntryCheck::kOk},  // keeps its own name
      {0, "Backup", "x@example.invalid", TContactEntryCheck::kNameTaken},
      {1, "admins", "x@example.invalid", TContactEntryCheck::kOk},  // names compare exactly
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckContactEntry(book, c.editing, c.name, c.emails), c.expected)
        << c.editing << " '" << c.name << "' '" << c.emails << "'";
  }
}

TEST(ContactWindowRules, AChosenContactShowsItsNameAndAddresses) {
  TBSWEmailContactItem contact;
  contact.UserName = "Night shift";
  contact.Emails = "a@example.invalid, b @example.invalid,,c@example.invalid";
  EXPECT_EQ(SelectedContactLine(contact),
            "\"Night shift\" a@example.invalid, b @example.invalid,,c@example.invalid");
  // The box text puts the name and then each address on its own line, dropping the empty part
  // between the two commas and the blank inside "b @example.invalid". The selected line above
  // quotes the name and keeps the stored text as it is.
  EXPECT_EQ(ContactBoxText(contact),
            "Night shift\na@example.invalid\nb@example.invalid\nc@example.invalid");
}

}  // namespace
}  // namespace bramble
