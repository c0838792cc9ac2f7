/*
 * Tests the contact list of named address groups: adding, inserting and deleting by index, lookup
 * by name or by one comma-separated address, and the list file. ListBytes builds the stream format
 * by hand, as an int32 count followed by texts, so loads can be fed counts and data that disagree.
 * Names flattens a list into its user names for comparison. Every load is checked to clear earlier
 * contents, drop contacts lacking a name or addresses, and keep only the contacts stored whole
 * before the data ends.
 */
#include "core/notify/email_contact_list.h"

#include <gtest/gtest.h>

#include "core/io/byte_stream.h"
#include "support/file_checks.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::ListNames;
using testing::ModeOf;
using testing::TempDir;
using Texts = std::vector<std::string>;

// Writes the count exactly as given and then every text of every item in order, so the count may
// disagree with the items on purpose; the tests pass each item as name, addresses and description.
std::string ListBytes(std::int32_t count, const std::vector<Texts>& items) {
  std::string bytes;
  ByteWriter out(bytes);
  out.WriteInt32(count);
  for (const Texts& item : items) {
    for (const std::string& text : item) out.WriteString(text);
  }
  return bytes;
}

// Collects UserName for each index from 0 to Count()-1; an empty list gives an empty vector.
Texts Names(const TBSWEmailContactList& list) {
  Texts names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list[i].UserName);
  return names;
}

TEST(TBSWEmailContactList, AddRefusesMissingTextsAndTakenNamesWithZero) {
  TBSWEmailContactList list;
  // An empty description is accepted, since only the name and addresses are required.
  EXPECT_EQ(list.Add("Admins", "root@example.invalid", ""), 0);
  EXPECT_EQ(list.Add("Backup", "backup@example.invalid", "nightly"), 1);
  // Each contact points back at the list that holds it.
  EXPECT_EQ(list[1].Owner, &list);
  // Refusals answer 0 as well, which is also the first contact's index.
  EXPECT_EQ(list.Add("", "x@example.invalid", "no name"), 0);
  EXPECT_EQ(list.Add("Nobody", "", "no address"), 0);
  EXPECT_EQ(list.Add("Admins", "other@example.invalid", "name taken"), 0);
  // Lower case counts as a different name, so this contact is accepted and lands at index 2.
  EXPECT_EQ(list.Add("admins", "other@example.invalid", "names compare exactly"), 2);
  EXPECT_EQ(Names(list), (Texts{"Admins", "Backup", "admins"}));

  // Add() without arguments appends an empty contact without the checks above and returns its
  // index.
  EXPECT_EQ(list.Add(), 3);
  list.Insert(1);
  list.Insert(-4);  // clamped to the front
  list.Insert(99);  // and to the end
  // Trace: after Add() the list is {Admins, Backup, admins, ""}; Insert(1) puts an empty contact
  // before Backup, Insert(-4) puts one at the front and Insert(99) one at the end, seven in all.
  EXPECT_EQ(Names(list), (Texts{"", "Admins", "", "Backup", "admins", "", ""}));
  EXPECT_EQ(list[0].Owner, &list);
  // Index 7 equals Count() and -1 is negative, so both calls are ignored, as the unchanged count
  // shows.
  list.Delete(7);
  list.Delete(-1);
  EXPECT_EQ(list.Count(), 7);
  list.Delete(0);
  EXPECT_EQ(list[0].UserName, "Admins");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(TBSWEmailContactList, FindItemByNameGivesTheLastExactMatch) {
  TBSWEmailContactList list;
  // LoadFromStream accepts two contacts with one name, which Add refuses, so the last-match rule
  // can be seen.
  ASSERT_TRUE(list.LoadFromStream(ListBytes(3, {{"Twin", "a@example.invalid", "first"},
                                                {"Other", "b@example.invalid", ""},
                                                {"Twin", "c@example.invalid", "second"}})));
  EXPECT_EQ(list.FindItemByName("Twin"), 2);
  EXPECT_EQ(list.FindItemByName("Other"), 1);
  // The comparison is exact: a different case, a trailing space or an empty name each give -1.
  EXPECT_EQ(list.FindItemByName("twin"), -1);
  EXPECT_EQ(list.FindItemByName("Twin "), -1);
  EXPECT_EQ(list.FindItemByName(""), -1);
}

TEST(TBSWEmailContactList, FindItemByEmailComparesTheCommaPiecesAsTheyAre) {
  TBSWEmailContactList list;
  // Pieces are cut at commas but keep their spaces, so only the exact text of a piece matches.
  list.Add("Spaced", "first@example.invalid, second@example.invalid", "");
  // The trailing comma leaves an empty piece, which the empty query below must not match.
  list.Add("Tight", "third@example.invalid,fourth@example.invalid,", "");
  // Repeats an address of Tight, so the later contact wins with index 2.
  list.Add("Also third", "third@example.invalid", "");
  struct Case {
    const char* email;
    int found;
  };
  const Case cases[] = {
      {"first@example.invalid", 0},
      {"second@example.invalid", -1},  // the piece is " second@..."
      {" second@example.invalid", 0},
      {"fourth@example.invalid", 1},
      {"third@example.invalid", 2},  // the last contact holding it
      {"first@example", -1},
      {"example.invalid", -1},
      {"", -1},  // never the empty piece after the trailing comma
  };
  for (const Case& c : cases) {
    // The queried address is printed with any failure.
    EXPECT_EQ(list.FindItemByEmail(c.email), c.found) << "\"" << c.email << "\"";
  }
}

TEST(TBSWEmailContactList, TheSampleContactIsFoundByTheNameTheDefaultEventsUse) {
  TBSWEmailContactList list;
  list.AddSampleContact();
  // This name is the Email field the default events carry, so the sample contact is what they mail
  // to.
  ASSERT_EQ(list.FindItemByName("Default emails"), 0);
  EXPECT_EQ(list[0].Description, "Sample - delete me!");
  EXPECT_NE(list[0].Emails.find(','), std::string::npos);  // two addresses
  // FindItemByEmail keeps spaces in each piece, so a space after the comma would hide the second
  // address.
  EXPECT_EQ(list[0].Emails.find(' '), std::string::npos);  // each findable by its address
  EXPECT_NE(list[0].Emails.find("@example.invalid"), std::string::npos);
}

TEST(TBSWEmailContactList, TheListFileRoundTripsAndIsReplacedWhole) {
  TempDir dir;
  const std::string path = dir / kEmailListFileName;
  TBSWEmailContactList list;
  // Name and description hold bytes above 0x7F, which must come back unchanged.
  list.Add("Team \xC3\xA9quipe", "a@example.invalid, b@example.invalid", "Caf\xC3\xA9 crew");
  list.Add("Solo", "s@example.invalid", "");
  ASSERT_TRUE(list.SaveToFile(path));
  // The saved file is readable and writable by its owner only.
  EXPECT_EQ(ModeOf(path), 0600u);

  TBSWEmailContactList read;
  read.Add("Stale", "stale@example.invalid", "");  // cleared by the load
  read.LoadFromFile(path);
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(read[0], list[0]);
  EXPECT_EQ(read[1], list[1]);
  // Loaded contacts point at the list that loaded them, not at the one that saved them.
  EXPECT_EQ(read[1].Owner, &read);

  list.Delete(0);
  ASSERT_TRUE(list.SaveToFile(path));
  read.LoadFromFile(path);
  EXPECT_EQ(Names(read), Texts{"Solo"});
  EXPECT_EQ(ListNames(dir.path()), Texts{kEmailListFileName});  // no temporary file left

  read.LoadFromFile(dir / "missing.dat");  // a missing file changes nothing
  EXPECT_EQ(Names(read), Texts{"Solo"});

  std::string error;
  // The parent folders do not exist, so the save fails and fills in the error text.
  EXPECT_FALSE(list.SaveToFile(dir / "no/such/folder/EmailList.dat", &error));
  EXPECT_FALSE(error.empty());
}

TEST(TBSWEmailContactList, ContactsWithoutNameOrAddressesAreDroppedOnLoad) {
  TBSWEmailContactList list;
  // Of four records only the third has both a name and addresses; its empty description does not
  // matter.
  EXPECT_TRUE(list.LoadFromStream(ListBytes(4, {{"", "a@example.invalid", "no name"},
                                                {"No address", "", "x"},
                                                {"Kept", "k@example.invalid", ""},
                                                {"", "", ""}})));
  EXPECT_EQ(Names(list), Texts{"Kept"});

  // A length of zero or less is an empty text with no bytes behind it.
  std::string negative;
  // Count 2, then a first contact whose three text lengths are -1, -7 and 0, then a second contact
  // with name, address and a description length of -2.
  ByteWriter out(negative);
  out.WriteInt32(2);
  for (const std::int32_t length : {-1, -7, 0}) out.WriteInt32(length);
  out.WriteString("Named");
  out.WriteString("n@example.invalid");
  out.WriteInt32(-2);
  // The load succeeds because non-positive lengths read no bytes and keep the stream in step; the
  // all-empty first contact is dropped.
  EXPECT_TRUE(list.LoadFromStream(negative));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], (TBSWEmailContactItem{"Named", "n@example.invalid", ""}));
}

TEST(TBSWEmailContactList, DamagedFilesKeepTheWholeContactsAndNeverTrustTheCount) {
  const Texts first = {"First", "f@example.invalid", "one"};
  const Texts second = {"Second", "s@example.invalid", "two"};
  const std::string whole = ListBytes(2, {first, second});
  // Byte length of the count plus the first contact, as ListBytes writes them.
  const std::size_t first_ends = ListBytes(2, {first}).size();
  // Cut at every offset: never more than the contacts stored whole before the cut.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    TBSWEmailContactList list;
    // Every prefix shorter than the whole stream is a failed load.
    EXPECT_FALSE(list.LoadFromStream(std::string_view(whole).substr(0, size))) << size;
    // A prefix that reaches first_ends holds the first contact whole and keeps it; a shorter one
    // keeps none.
    EXPECT_EQ(list.Count(), size >= first_ends ? 1 : 0) << size;
  }

  TBSWEmailContactList list;
  // A count far beyond the data reads what is there and sizes nothing by it.
  EXPECT_FALSE(list.LoadFromStream(ListBytes(2147483647, {first, second})));
  EXPECT_EQ(Names(list), (Texts{"First", "Second"}));
  // A string length beyond the data ends the read there.
  std::string long_length = ListBytes(2, {first});
  // Appends a name length of INT32_MAX for a second contact, far past the bytes that follow.
  ByteWriter(long_length).WriteInt32(2147483647);
  EXPECT_FALSE(list.LoadFromStream(long_length));
  EXPECT_EQ(Names(list), Texts{"First"});
  // A negative count is a successful load of no contacts; the contact bytes after it are not read.
  EXPECT_TRUE(list.LoadFromStream(ListBytes(-3, {first})));
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace bramble
