// The archiver editor's checks before a definition is kept.
#include "core/editor/archivator_entry_check.h"

#include <gtest/gtest.h>

#include "core/naming/archivator_list.h"

namespace bramble {
namespace {

// Builds an entry from its five user fields; every other field keeps its default.
TArchivatorItem Entry(const char* path, const char* ext, const char* name, const char* add,
                      const char* extract) {
  TArchivatorItem item;
  item.ExePath = path;
  item.Extension = ext;
  item.Name = name;
  item.AddFileCommand = add;
  item.ExtractCommand = extract;
  return item;
}

// Empty fields are reported in a fixed order: path, extension, name, then the add and extract
// commands. Among duplicates, the name is checked before the extension. An index of -1 checks a
// new entry, and any other index is the entry being edited, which is left out of the comparison.
TEST(ArchivatorEntryCheck, NamesTheFirstProblemInTheOrderTheUserIsTold) {
  TArchivatorList list;
  list.Add("/usr/bin/", "7z", "7z x %1 %2", "7z a %1 %2", "7-Zip");
  list.Add("/usr/bin/", "rar", "rar x %1 %2", "rar a %1 %2", "RAR");
  using F = ArchivatorField;
  struct Case {
    int index;
    TArchivatorItem entry;
    std::optional<F> field;
    const char* message;
  };
  const Case cases[] = {
      {-1, Entry("/opt/", "tgz", "tar", "tar c %1 %2", "tar x %1 %2"), std::nullopt, ""},
      // Everything empty: the path is asked for first, then each field in the window's order.
      {-1, Entry("", "", "", "", ""), F::kPath, "Please select Archivator file."},
      {-1, Entry("/opt/", "", "", "", ""), F::kExtension, "Please enter Extension of archivator."},
      {-1, Entry("/opt/", "tgz", "", "", ""), F::kName, "Please enter Name of archivator."},
      {-1, Entry("/opt/", "tgz", "tar", "", ""), F::kAddCommand,
       "Please enter \"Add file to archive\" command."},
      {-1, Entry("/opt/", "tgz", "tar", "a", ""), F::kExtractCommand,
       "Please enter \"Extract files to directory\" command."},
      // Name before extension; extensions compare without case, names exactly.
      {-1, Entry("/opt/", "7Z", "RAR", "a", "e"), F::kName,
       "Archivator with the same Name already exists."},
      {-1, Entry("/opt/", "7Z", "rar", "a", "e"), F::kExtension,
       "Archivator with the same Extension already exists."},
      // A definition keeps its own name and extension when edited, not another's.
      {0, Entry("/opt/", "7z", "7-Zip", "a", "e"), std::nullopt, ""},
      {0, Entry("/opt/", "RAR", "7-Zip", "a", "e"), F::kExtension,
       "Archivator with the same Extension already exists."},
      {1, Entry("/opt/", "rar", "7-Zip", "a", "e"), F::kName,
       "Archivator with the same Name already exists."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.Name + " / " + c.entry.Extension + " at " + std::to_string(c.index));
    const auto problem = CheckArchivatorEntry(list, c.index, c.entry);
    // ASSERT ends the whole test at the first row whose outcome differs, which leaves the later
    // rows unchecked.
    ASSERT_EQ(problem.has_value(), c.field.has_value());
    if (problem) {
      EXPECT_EQ(problem->field, *c.field);
      EXPECT_EQ(problem->message, c.message);
    }
  }
}

// An empty extension passes. "zipx" fails on length, ".7z", "a b" and "r-r" on their characters,
// and "ä" as a non-ASCII letter.
TEST(ArchivatorEntryCheck, ExtensionsAreUpToThreeLettersOrDigits) {
  for (const char* ok : {"", "7z", "rar", "ZIP", "001"}) EXPECT_TRUE(IsArchivatorExtension(ok)) << ok;
  for (const char* bad : {"tar.gz", "zipx", ".7z", "a b", "ä", "r-r"}) {
    EXPECT_FALSE(IsArchivatorExtension(bad)) << bad;
  }
}

}  // namespace
}  // namespace bramble
