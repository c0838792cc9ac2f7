// Adding extensions to the do-not-zip list.
#include "core/editor/dont_zip_extension_add.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

TEST(DontZipExtensionAdd, AddsNewExtensionsInUpperCaseAndRefusesEmptyAndListedOnes) {
  struct Case {
    const char* typed;
    DontZipAddResult result;
  };
  const Case cases[] = {
      {"", DontZipAddResult::kEmpty},
      {"zip", DontZipAddResult::kAlreadyListed},
      {"Rar", DontZipAddResult::kAlreadyListed},
      {"7z", DontZipAddResult::kAdded},
      {"7Z", DontZipAddResult::kAlreadyListed},  // just added
      {"flac", DontZipAddResult::kAdded},
      {"ä", DontZipAddResult::kAdded},  // other bytes are kept as typed
      {"tar,gz", DontZipAddResult::kHasComma},
      {",", DontZipAddResult::kHasComma},
  };
  std::vector<DontZipEntry> entries = {{"ZIP", false}, {"rar", true}};
  for (const Case& c : cases) EXPECT_EQ(AddDontZipExtension(entries, c.typed), c.result) << c.typed;
  const std::vector<DontZipEntry> expected = {
      {"ZIP", false}, {"rar", true}, {"7Z", true}, {"FLAC", true}, {"ä", true}};
  EXPECT_EQ(entries, expected);

  // What was added survives the stored comma text with its check marks.
  std::string extensions;
  std::string flags;
  StoreDontZipEntries(entries, extensions, flags);
  EXPECT_EQ(DontZipEntries(extensions, flags), expected);
}

}  // namespace
}  // namespace bramble
