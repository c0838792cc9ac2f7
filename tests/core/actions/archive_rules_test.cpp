/*
 * Checks the rules that decide whether and how a file is packed. It covers the skip list of
 * extensions with its flag for each position, which archive extension the settings and the
 * external packing switch give, where a number goes in a file name, and how the last error's text
 * is kept.
 */
#include "core/actions/archive_rules.h"
#include "core/naming/external_packing.h"

#include <gtest/gtest.h>

#include "core/actions/free_name.h"
#include "core/actions/last_error_text.h"

namespace bramble {
namespace {

// With default settings only the last extension of the file name counts, in any case. A ".zip"
// folder, a bare "zip", "zipx" and an empty extension are not on the list.
TEST(IsDontZipFile, DefaultListSparesArchivesAndMediaWhateverTheirCase) {
  const Settings settings;
  for (const char* name : {"photo.JPG", "a.zip", "x.tar", "song.Mp3", "/dir.zip/b.7z"})
    EXPECT_TRUE(IsDontZipFile(settings, name)) << name;
  for (const char* name : {"doc.txt", "zip", "a.zip.txt", "/dir.zip/b", ".zipx", "noext."})
    EXPECT_FALSE(IsDontZipFile(settings, name)) << name;
}

// Each extension takes the flag at the same position in DontZipExtentionsValue: '+' turns it on,
// and '-' or a missing flag leaves it off. DontZipArchives false turns the whole list off.
TEST(IsDontZipFile, FlagsFollowTheListPositionsAndTheSwitch) {
  Settings settings;
  settings.DontZipExtentions = "zip,RAR,gz";
  settings.DontZipExtentionsValue = "-+";  // gz has no flag: inactive
  EXPECT_FALSE(IsDontZipFile(settings, "a.zip"));
  EXPECT_TRUE(IsDontZipFile(settings, "a.rar"));
  EXPECT_FALSE(IsDontZipFile(settings, "a.gz"));
  settings.DontZipArchives = false;
  EXPECT_FALSE(IsDontZipFile(settings, "a.rar"));
}

TEST(ArchiveExtension, ZipUnlessAnExternalArchiverIsChosen) {
  // External packing is process-wide state, so it is reset before and after this test.
  ResetExternalPacking();
  Settings settings;
  EXPECT_EQ(ArchiveExtension(settings), ".zip");
  settings.UseExternalArchivator = true;
  EXPECT_EQ(ArchiveExtension(settings), ".zip");  // none is selected: never the file's own name
  settings.ExternalArchivatorName = "Seven";
  settings.ExternalArchivatorExtension = "7z";
  EXPECT_EQ(ArchiveExtension(settings), ".7z");
  // Once switched off, external packing gives ".zip" even though the settings still choose an
  // archiver.
  SwitchOffExternalPacking();
  EXPECT_EQ(ArchiveExtension(settings), ".zip");
  ResetExternalPacking();
}

// The number goes before the last dot. A name whose only dot comes first, like ".profile", is
// numbered at its end.
TEST(NumberedName, NumberGoesBeforeTheExtension) {
  EXPECT_EQ(NumberedName("report.txt", 1), "report_1.txt");
  EXPECT_EQ(NumberedName("archive.tar.gz", 12), "archive.tar_12.gz");
  EXPECT_EQ(NumberedName("README", 2), "README_2");
  EXPECT_EQ(NumberedName(".profile", 3), ".profile_3");
}

// An error code gives the system's message and 0 gives an empty text. Free text is cut at its
// first line break, and a FileResult gives its error's message.
TEST(TLastErrorText, SystemTextOrFirstLine) {
  TLastErrorText text;
  text.SetFromErrorCode(EACCES);
  EXPECT_EQ(text.Text(), "Permission denied");
  text.SetFromErrorCode(0);
  EXPECT_EQ(text.Text(), "");
  text.Set("first line\r\nsecond");
  EXPECT_EQ(text.Text(), "first line");
  text.Set(FileResult::FromError(ENOENT));
  EXPECT_EQ(text.Text(), "No such file or directory");
}

}  // namespace
}  // namespace bramble
