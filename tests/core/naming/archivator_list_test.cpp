/*
 * Tests TArchivatorList: which items Add accepts, how the Find lookups choose among matches, and
 * how items are saved and loaded. ListBytes writes the stream format by hand as an int32 count
 * followed by five strings per item, so tests can give a count that disagrees with the items or
 * cut the data short. The load tests expect incomplete items to be dropped and whole items read
 * before damage to be kept.
 */
#include "core/naming/archivator_list.h"

#include <gtest/gtest.h>

#include "core/io/byte_stream.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

// The count is written apart from the items, so it can be wrong on purpose.
std::string ListBytes(std::int32_t count, const std::vector<std::vector<std::string>>& items) {
  std::string bytes;
  ByteWriter out(bytes);
  out.WriteInt32(count);
  for (const auto& item : items) {
    for (const auto& text : item) out.WriteString(text);
  }
  return bytes;
}

TEST(TArchivatorList, AddRefusesIncompleteItemsAndTakenNamesOrExtensions) {
  TArchivatorList list;
  // The first item gets index 0; refused adds also give 0, so the Count checks tell them apart.
  EXPECT_EQ(list.Add("/usr/bin/", "7z", "7zz e %1", "7zz a %1 %2", "Seven"), 0);
  // A refused item adds nothing and gives 0.
  EXPECT_EQ(list.Add("/usr/bin/", "rar", "", "rar a %1 %2", "Rar"), 0);
  EXPECT_EQ(list.Add("/opt/", "zz", "e %1", "a %1", "Seven"), 0);
  // "Seven" is already a name, and "7Z" matches "7z" because extensions are compared without case.
  EXPECT_EQ(list.Add("/opt/", "7Z", "e %1", "a %1", "Other"), 0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Add("/opt/", "zz", "e %1", "a %1", "Other"), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list[1].Owner, &list);

  // Add() with no arguments adds a default item and returns its index.
  const int added = list.Add();
  EXPECT_EQ(list[added].Name, "Unknown archivator");
  EXPECT_EQ(list[added].AddFileCommand, "a %1 %2");
  EXPECT_EQ(list[added].ExtractCommand, "e %1 %2");
  list.Delete(7);  // outside: ignored
  list.Delete(added);
  EXPECT_EQ(list.Count(), 2);
}

// Each Find returns the last match: names are compared with case, extensions without case (so "7z"
// finds index 1), and exe paths must match exactly, trailing slash included.
TEST(TArchivatorList, FindingGivesTheLastMatch) {
  TArchivatorList list;
  for (int i = 0; i < 3; ++i) list.Add();
  list[0].Name = list[2].Name = "Twin";
  list[0].Extension = "7z";
  list[1].Extension = "7Z";
  list[1].ExePath = "/opt/";
  EXPECT_EQ(list.FindItem("Twin"), 2);
  EXPECT_EQ(list.FindItem("twin"), -1);
  EXPECT_EQ(list.FindItemWithExtention("7z"), 1);
  EXPECT_EQ(list.FindItemWithExeName("/opt/"), 1);
  EXPECT_EQ(list.FindItemWithExeName("/opt"), -1);
}

TEST(TArchivatorList, TheListFileRoundTripsAndDropsIncompleteItems) {
  TempDir dir;
  TArchivatorList list;
  list.Add("/usr/bin/", "7z", "7zz e -o%2 -- %1", "7zz a -- %1 %2", "Seven \xE9");
  list.Add("/opt/rar/", "rar", "rar x -- %1 %2", "rar a -- %1 %2", "Rar");
  ASSERT_TRUE(list.SaveToFile(dir / kArchivatorsFileName));

  TArchivatorList read;
  // The stale item is expected to be gone after the load.
  read.Add();  // cleared by the load
  read.LoadFromFile(dir / kArchivatorsFileName);
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(read[0], list[0]);
  EXPECT_EQ(read[1], list[1]);

  TArchivatorList loaded;
  EXPECT_TRUE(loaded.LoadFromStream(ListBytes(
      2, {{"/usr/bin/", "7z", "Seven", "a %1", ""}, {"/opt/", "zz", "Zed", "a %1", "e %1"}})));
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(loaded[0].Name, "Zed");

  loaded.LoadFromFile(dir / "missing.dat");  // a missing file changes nothing
  EXPECT_EQ(loaded.Count(), 1);
}

TEST(TArchivatorList, DamagedFilesKeepTheWholeItemsAndNeverTrustTheCount) {
  const std::vector<std::string> good = {"/usr/bin/", "7z", "Seven", "a %1", "e %1"};
  TArchivatorList list;
  std::string cut = ListBytes(2, {good, good});
  // Cutting 3 bytes breaks the second item; the load reports false but keeps the first whole item.
  cut.resize(cut.size() - 3);
  EXPECT_FALSE(list.LoadFromStream(cut));
  EXPECT_EQ(list.Count(), 1);

  // The load stops at the end of the data instead of waiting for 2147483647 items, and keeps the
  // one whole item.
  EXPECT_FALSE(list.LoadFromStream(ListBytes(2147483647, {good})));
  EXPECT_EQ(list.Count(), 1);
  // A negative count reads as no items and succeeds, clearing the list.
  EXPECT_TRUE(list.LoadFromStream(ListBytes(-5, {good})));
  EXPECT_EQ(list.Count(), 0);

  // A length of zero or less is an empty text; the item then lacks a field and goes.
  std::string negative;
  ByteWriter out(negative);
  out.WriteInt32(1);
  for (int i = 0; i < 5; ++i) out.WriteInt32(-1);
  EXPECT_TRUE(list.LoadFromStream(negative));
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace bramble
