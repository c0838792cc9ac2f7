// The do-not-zip list between its two stored texts and the lines of the settings page.
#include "core/editor/dont_zip_entries.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

TEST(DontZipEntries, ReadsEachEntryWithItsFlagAndWritesThemBack) {
  struct Case {
    const char* extensions;
    const char* flags;
    std::vector<DontZipEntry> entries;
    const char* stored_flags;  // what writing the entries back gives
  };
  const Case cases[] = {
      {"", "", {}, ""},
      {"", "+++", {}, ""},
      {"ZIP", "+", {{"ZIP", true}}, "+"},
      {"ZIP,RAR", "-+", {{"ZIP", false}, {"RAR", true}}, "-+"},
      // Flags missing or other than "+" are off; extra flags go.
      {"ZIP,RAR,ARJ", "+", {{"ZIP", true}, {"RAR", false}, {"ARJ", false}}, "+--"},
      {"ZIP,RAR", "x++", {{"ZIP", false}, {"RAR", true}}, "-+"},
      // Empty entries stay where they are.
      {"ZIP,,RAR,", "++++", {{"ZIP", true}, {"", true}, {"RAR", true}, {"", true}}, "++++"},
      {",", "-+", {{"", false}, {"", true}}, "-+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.extensions) + " / " + c.flags);
    EXPECT_EQ(DontZipEntries(c.extensions, c.flags), c.entries);
    std::string extensions = "old";
    std::string flags = "old";
    StoreDontZipEntries(c.entries, extensions, flags);
    EXPECT_EQ(extensions, c.extensions);
    EXPECT_EQ(flags, c.stored_flags);
  }
}

}  // namespace
}  // namespace bramble
