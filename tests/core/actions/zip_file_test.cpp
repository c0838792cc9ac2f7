/*
 * Checks the engine's ZIP packing and unpacking against real files. ZipFile takes a source folder
 * handle and name, a target folder handle, and an in/out archive name; it returns a FileResult
 * whose error is an errno value. Each test packs, then opens the result with libzip through
 * ReadArchive, so entries are checked by an independent reader. Owner, mode, ACL and times are
 * read back with stat and extended attributes. The external-packing switch is process-wide, so the
 * test that trips it resets it at its end.
 */
#include "core/actions/zip_file.h"

#include <gtest/gtest.h>
#include <linux/posix_acl.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <random>

#include "core/naming/external_packing.h"
#include "support/file_checks.h"
#include "support/scratch_mount.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::AclValue;
using testing::Attribute;
using testing::BackDate;
using testing::Exists;
using testing::ListNames;
using testing::LStat;
using testing::OpenFolder;
using testing::ScratchMount;
using testing::SetAttribute;
using testing::TempDir;

struct ZipEntry {
  std::string name;
  std::string content;
  time_t mtime = 0;
};

// What another ZIP reader finds in an archive: the entries with their contents.
std::vector<ZipEntry> ReadArchive(const std::string& path) {
  std::vector<ZipEntry> entries;
  int error = 0;
  // ZIP_CHECKCONS makes libzip verify the archive's directory against its local headers on open,
  // so a half-written archive is rejected here rather than read.
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    // ZIP_FL_ENC_RAW returns the stored name bytes unconverted, so names that are not valid text
    // compare byte for byte with the source name.
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat);
    ZipEntry entry{stat.name, std::string(stat.size, '\0'), stat.mtime};
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    zip_fread(file, entry.content.data(), entry.content.size());
    zip_fclose(file);
    entries.push_back(entry);
  }
  zip_close(archive);
  return entries;
}

std::string Noise(std::size_t size) {
  // The fixed seed makes every call give the same bytes, so a test can compare the unpacked
  // content with a second call's result.
  std::mt19937 random(7);
  std::string data(size, '\0');
  for (char& c : data) c = static_cast<char>(random());
  return data;
}

class ZipFileTest : public ::testing::Test {
 protected:
  TempDir temp;
  Settings settings;
  TLastErrorText last_error;
  std::string error_text;
};

TEST_F(ZipFileTest, PacksOneEntryUnderTheBareNameWithTheFilesTimes) {
  const std::string names[] = {"report.txt", "-rf", "new\nline", "\xff\xfe.bin"};
  // WriteFile creates the folder on the way, so the marker file makes sure "out" exists before it
  // is opened.
  temp.WriteFile("out/.keep", "");
  for (const std::string& name : names) {
    const std::string content(5000, 'x');
    const std::string source = temp.WriteFile("work/" + name, content);
    // The checks below show the second time becomes the archive's modification time, and the first
    // is the access time that packing must not advance.
    BackDate(source, 1'000'000'000, 1'100'000'000);
    const auto work = OpenFolder(temp / "work");
    const auto out = OpenFolder(temp / "out");
    // Passed in as the bare file name; on success ZipFile rewrites it to the archive's name, here
    // the name with ".zip" appended.
    std::string archive = name;

    const FileResult result = ZipFile(settings, work, name, out, archive, error_text, last_error);

    ASSERT_TRUE(result.ok()) << name << ": " << result.message << " / " << error_text;
    EXPECT_EQ(archive, name + ".zip");
    EXPECT_EQ(LStat(temp / "out/" + archive).st_mtim.tv_sec, 1'100'000'000);
    EXPECT_EQ(LStat(source).st_atim.tv_sec, 1'000'000'000);  // reading kept it old
    const auto entries = ReadArchive(temp / "out/" + archive);
    ASSERT_EQ(entries.size(), 1u) << name;
    EXPECT_EQ(entries[0].name, name);
    EXPECT_EQ(entries[0].content, content);
  }
}

// Packed by root, another user's file gives an archive of that user that lets in no one the file
// kept out, and that runs nothing.
TEST_F(ZipFileTest, TheArchiveBelongsToTheFilesOwnerWithTheFilesRights) {
  constexpr uid_t kOwner = 4242;
  constexpr gid_t kGroup = 4343;
  struct Case {
    const char* what;
    mode_t mode;
    mode_t archived;
    std::string acl;  // empty: none
  };
  // An ACL with named-user and mask entries, which mode bits alone cannot express, so copying only
  // the mode would leave the comparison below failing.
  const std::string group_denied = AclValue(
      {{ACL_USER_OBJ, 6}, {ACL_USER, 4, 65534}, {ACL_GROUP_OBJ, 0}, {ACL_MASK, 4}, {ACL_OTHER, 0}});
  // Cases: a 0600 file keeps 0600; 06755 becomes 0644 because the set-ID and execute bits are
  // dropped; the ACL case expects the archive to carry the same access ACL as the source.
  for (const Case& c :
       {Case{"private file", 0600, 0600, ""}, Case{"set-ID program", 06755, 0644, ""},
        Case{"group denied by its ACL", 0640, 0640, group_denied}}) {
    SCOPED_TRACE(c.what);
    const std::string content = Noise(1'500'000);  // written in many pieces
    const std::string source = temp.WriteFile("work/f.bin", content);
    // Changing the owner needs root, as the comment above the test says.
    ASSERT_EQ(::chown(source.c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(::chmod(source.c_str(), c.mode), 0);
    if (!c.acl.empty() && !SetAttribute(source, "system.posix_acl_access", c.acl))
      GTEST_SKIP() << "the work file system holds no ACLs";
    const auto work = OpenFolder(temp / "work");
    std::string archive = "f.bin";

    const FileResult result =
        ZipFile(settings, work, "f.bin", work, archive, error_text, last_error);

    ASSERT_TRUE(result.ok()) << result.message << " / " << error_text;
    const struct stat packed = LStat(temp / "work/f.bin.zip");
    EXPECT_EQ(packed.st_uid, kOwner);
    EXPECT_EQ(packed.st_gid, kGroup);
    EXPECT_EQ(packed.st_mode & 07777, c.archived);
    EXPECT_EQ(Attribute(temp / "work/f.bin.zip", "system.posix_acl_access"),
              Attribute(source, "system.posix_acl_access"));
    EXPECT_EQ(ReadArchive(temp / "work/f.bin.zip").at(0).content, content);
    ::unlink((temp / "work/f.bin.zip").c_str());
  }
}

TEST_F(ZipFileTest, ReplacesAnExistingArchiveOnlyWhenAsked) {
  temp.WriteFile("work/f.txt", "new");
  temp.WriteFile("work/f.txt.zip", "older archive");
  const auto work = OpenFolder(temp / "work");
  std::string archive = "f.txt";
  // Without the replace flag an existing archive is left alone, and the errno text is copied into
  // last_error.
  EXPECT_EQ(ZipFile(settings, work, "f.txt", work, archive, error_text, last_error).error, EEXIST);
  EXPECT_EQ(temp.ReadFile("work/f.txt.zip"), "older archive");
  EXPECT_EQ(last_error.Text(), "File exists");
  // The trailing true asks for replacement; the old archive's content is gone afterwards.
  ASSERT_TRUE(ZipFile(settings, work, "f.txt", work, archive, error_text, last_error, true).ok());
  EXPECT_EQ(ReadArchive(temp / "work/f.txt.zip").at(0).content, "new");
}

// The file read before packing is the one the caller removes afterwards: another file put under
// its name in between is not packed in its place.
TEST_F(ZipFileTest, PacksOnlyTheFileTheCallerRead) {
  temp.WriteFile("work/f.txt", "the file that was read");
  const auto work = OpenFolder(temp / "work");
  EntryInfo read;
  ASSERT_TRUE(ReadEntryInfo(work, "f.txt", read).ok());
  temp.WriteFile("work/other.txt", "put in its place");
  // rename puts a different file under the same name, so the info read earlier no longer describes
  // the entry now there.
  ASSERT_EQ(::rename((temp / "work/other.txt").c_str(), (temp / "work/f.txt").c_str()), 0);
  std::string archive = "f.txt";
  // With the earlier info passed, the mismatch gives EBUSY and no archive is made.
  EXPECT_EQ(ZipFile(settings, work, "f.txt", work, archive, error_text, last_error, false, {}, &read)
                .error,
            EBUSY);
  EXPECT_FALSE(std::filesystem::exists(temp / "work/f.txt.zip"));

  // Reading the info again makes it match the new file, so packing then succeeds with the new
  // content.
  ASSERT_TRUE(ReadEntryInfo(work, "f.txt", read).ok());
  ASSERT_TRUE(
      ZipFile(settings, work, "f.txt", work, archive, error_text, last_error, false, {}, &read).ok());
  EXPECT_EQ(ReadArchive(temp / "work/f.txt.zip").at(0).content, "put in its place");
}

TEST_F(ZipFileTest, DoNotZipFilesAndAMissingExternalArchiverPackNothing) {
  temp.WriteFile("work/photo.jpg", "jpeg");
  temp.WriteFile("work/doc.txt", "text");
  const auto work = OpenFolder(temp / "work");
  std::string archive = "photo.jpg";
  // The default settings report a .jpg as not to be packed with EALREADY and no error text, and
  // nothing is written.
  EXPECT_EQ(ZipFile(settings, work, "photo.jpg", work, archive, error_text, last_error).error,
            EALREADY);
  EXPECT_EQ(error_text, "");

  // No archiver program is configured, so switching to external packing fails with this message in
  // both outputs and creates no file.
  settings.UseExternalArchivator = true;
  archive = "doc.txt";
  EXPECT_FALSE(ZipFile(settings, work, "doc.txt", work, archive, error_text, last_error).ok());
  EXPECT_EQ(error_text, "Archivator  not found.");
  EXPECT_EQ(last_error.Text(), "Archivator  not found.");
  EXPECT_EQ(ListNames(temp / "work"), (std::vector<std::string>{"doc.txt", "photo.jpg"}));

  // The process has switched external packing off: the built-in ZIP packs from now on.
  EXPECT_TRUE(ExternalPackingSwitchedOff());
  // The same call now succeeds because the failure switched external packing off for the whole
  // process.
  EXPECT_TRUE(ZipFile(settings, work, "doc.txt", work, archive, error_text, last_error).ok());
  EXPECT_EQ(archive, "doc.txt.zip");
  // Without this reset later tests in the process would keep using the built-in packer regardless
  // of their settings.
  ResetExternalPacking();
}

TEST_F(ZipFileTest, AFullFileSystemLeavesNoArchiveAndNoTemporaryFile) {
  // A 1 MiB scratch file system; mounting may need privileges, hence the skip.
  ScratchMount small(temp / "small", "1m");
  if (!small.mounted()) GTEST_SKIP() << small.reason();
  // Random bytes of 3 MB cannot shrink below 1 MiB, so writing must run out of space.
  temp.WriteFile("work/noise.bin", Noise(3'000'000));  // does not compress
  const auto work = OpenFolder(temp / "work");
  const auto out = OpenFolder(temp / "small");
  std::string archive = "noise.bin";

  const FileResult result =
      ZipFile(settings, work, "noise.bin", out, archive, error_text, last_error);

  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.error, ENOSPC) << result.message << " / " << error_text;
  EXPECT_EQ(last_error.Text(), "No space left on device");
  EXPECT_FALSE(error_text.empty());
  EXPECT_TRUE(ListNames(temp / "small").empty());
  // On failure the in/out name is left as the bare file name, and the listing above shows that no
  // partial archive or temporary file remains.
  EXPECT_EQ(archive, "noise.bin");
}

TEST_F(ZipFileTest, LinksAndMissingFilesAreNotPacked) {
  temp.WriteFile("work/real.txt", "x");
  ASSERT_EQ(::symlink("real.txt", (temp / "work/link.txt").c_str()), 0);
  const auto work = OpenFolder(temp / "work");
  std::string archive = "link.txt";
  // A symbolic link is refused with EINVAL rather than followed, and a missing name gives ENOENT;
  // the listing shows nothing was created.
  EXPECT_EQ(ZipFile(settings, work, "link.txt", work, archive, error_text, last_error).error,
            EINVAL);
  archive = "gone.txt";
  EXPECT_EQ(ZipFile(settings, work, "gone.txt", work, archive, error_text, last_error).error,
            ENOENT);
  EXPECT_EQ(ListNames(temp / "work"), (std::vector<std::string>{"link.txt", "real.txt"}));
}

TEST_F(ZipFileTest, UnzipRestoresTheFirstEntryUnderTheArchivesName) {
  temp.WriteFile("work/data.csv", "a;b\n1;2\n");
  BackDate(temp / "work/data.csv", 1'000'000'000, 1'200'000'000);
  const auto work = OpenFolder(temp / "work");
  temp.WriteFile("restore/.keep", "");
  const auto restore = OpenFolder(temp / "restore");
  std::string archive = "data.csv";
  ASSERT_TRUE(ZipFile(settings, work, "data.csv", restore, archive, error_text, last_error).ok());
  // An existing file under the target name is overwritten by the unpacking below.
  temp.WriteFile("restore/data.csv", "to be replaced");

  const FileResult result =
      UnzipFile(temp / "restore/data.csv.zip", temp / "restore/data.csv", error_text, last_error);

  ASSERT_TRUE(result.ok()) << result.message << " / " << error_text;
  EXPECT_EQ(temp.ReadFile("restore/data.csv"), "a;b\n1;2\n");
  // The restored file gets the modification time stored in the entry, which came from the source
  // file.
  EXPECT_EQ(LStat(temp / "restore/data.csv").st_mtim.tv_sec, 1'200'000'000);
  EXPECT_EQ(ListNames(temp / "restore"),
            (std::vector<std::string>{".keep", "data.csv", "data.csv.zip"}));
}

TEST_F(ZipFileTest, UnzipRefusesDamagedMissingAndForeignArchives) {
  temp.WriteFile("a/broken.zip", "PK\x03\x04 not really");
  temp.WriteFile("a/other.7z", "7z");
  const auto folder = OpenFolder(temp / "a");
  // Only the error text is checked for the damaged archive; the missing and non-ZIP cases give
  // ENOENT and ENOTSUP.
  EXPECT_FALSE(UnzipFile(folder, "broken.zip", folder, error_text, last_error).ok());
  EXPECT_FALSE(error_text.empty());
  EXPECT_EQ(UnzipFile(folder, "missing.zip", folder, error_text, last_error).error, ENOENT);
  EXPECT_EQ(UnzipFile(folder, "other.7z", folder, error_text, last_error).error, ENOTSUP);
  EXPECT_EQ(ListNames(temp / "a"), (std::vector<std::string>{"broken.zip", "other.7z"}));
}

}  // namespace
}  // namespace bramble
