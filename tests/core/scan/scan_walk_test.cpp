// The walk over hostile and unusual trees: links, FIFOs, odd names, deep nesting, folders emptied
// and restored, the all-or-nothing run, and the files a run never acts on.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/scan/folder_walk.h"
#include "core/scan/scan_run_fixture.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/file_utils.h"

namespace bramble::testing {
namespace {

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The records between the start record and the total record, in sorted order.
std::vector<std::string> Middle(const std::vector<std::string>& records) {
  if (records.size() < 3) return {};
  return Sorted({records.begin() + 1, records.end() - 2});
}

struct stat LinkStatus(const std::string& path) {
  struct stat entry {};
  ::lstat(path.c_str(), &entry);
  return entry;
}

TEST_F(ScanRunTest, LinksAreEntriesOfTheirOwnAndNeverLeadOutOfTheWorkFolder) {
  TempDir outside;
  const std::string secret = outside.WriteFile("secret/old.txt", "outside");
  SetTimes(secret, kOld);
  const std::string young_target = File("young.txt", kYoung);
  job.SetIncludeSubFolders(true);
  ASSERT_EQ(::symlink((outside / "secret").c_str(), (work + "/escape").c_str()), 0);
  ASSERT_EQ(::symlink(secret.c_str(), (work + "/old-link").c_str()), 0);
  ASSERT_EQ(::symlink(young_target.c_str(), (work + "/young-link").c_str()), 0);
  SetTimes(work + "/escape", kYoung);
  SetTimes(work + "/old-link", kYoung);
  SetTimes(work + "/young-link", kOld);
  ASSERT_EQ(::mkfifo((work + "/pipe").c_str(), 0644), 0);
  SetTimes(work + "/pipe", kOld);

  Run();
  // Only the link back-dated itself is old; its target and the links' targets play no part, and
  // the pipe is never opened (that would hang the run).
  const auto link_size = static_cast<int>(LinkStatus(work + "/young-link").st_size);
  EXPECT_EQ(Middle(records), std::vector<std::string>{Report(work + "/young-link", link_size)});
}

// A run that acts reads each file's entry when it comes to it (a report reads ahead).
TEST_F(ScanRunTest, AFileThatVanishesBeforeItsExaminationIsPassedOver) {
  const std::string vanishing = File("vanishing.txt", kOld);
  const std::string staying = File("staying.txt", kOld);
  job.SetDoIt(TKeepFileAction::afDelete);
  job.OnScanedFile = [&](TKeepFileItem&, const std::string& text) {
    if (text == vanishing + " - Scaning") ::unlink(vanishing.c_str());
  };
  Run();
  EXPECT_EQ(Middle(records), std::vector<std::string>{Record("Deleted", staying, "", "3")});
}

TEST_F(ScanRunTest, NamesThatAreNotUtf8KeepTheirBytes) {
  const std::string name = "old\xff\xfe-\x80.txt";
  File(name, kOld);
  job.SetIncludeFileList({"*.txt"});
  Run();
  EXPECT_EQ(Middle(records), std::vector<std::string>{Report(work + "/" + name, 3)});
}

TEST_F(ScanRunTest, ADeepTreeIsWalkedDownToTheDepthLimitAndNoFurther) {
  constexpr int kLevels = 1001;
  const auto folder_at = [this](int level) {
    std::string path = work;
    for (int i = 1; i <= level; ++i) path += "/d";
    return path;
  };
  for (const int level : {10, kMaxFolderDepth, kMaxFolderDepth + 1, kLevels}) {
    const std::string relative = folder_at(level).substr(work.size() + 1) + "/old.txt";
    File(relative, kOld);
  }
  job.SetIncludeSubFolders(true);
  Run();
  EXPECT_EQ(Middle(records), Sorted({Report(folder_at(10) + "/old.txt", 3),
                                     Report(folder_at(kMaxFolderDepth) + "/old.txt", 3)}));

  // Bottom up here is far quicker than the temporary folder's own clean-up.
  for (int level = kLevels; level >= 1; --level) {
    ::unlink((folder_at(level) + "/old.txt").c_str());
    ASSERT_EQ(::rmdir(folder_at(level).c_str()), 0) << level;
  }
}

TEST_F(ScanRunTest, EmptiedFoldersGoAfterTheirOwnWalkAndOthersKeepTheirTimes) {
  ::mkdir((work + "/empty").c_str(), 0755);
  ::mkdir((work + "/keep").c_str(), 0755);
  ::mkdir((work + "/skip").c_str(), 0755);
  File("full/young.txt", kYoung);
  File("full/inner/young.txt", kYoung);
  SetTimes(work + "/full", kOld);
  job.SetIncludeSubFolders(true);
  job.SetDeleteEmptyFolders(true);
  job.SetIgnoredFileList({"*/skip/"});
  job.AddEmptyFolderIgnore(work + "/keep");
  Run();
  EXPECT_EQ(Middle(records), std::vector<std::string>{Record("Delete Folder", work + "/empty")});
  EXPECT_FALSE(FolderExists(work + "/empty"));
  EXPECT_TRUE(FolderExists(work + "/keep"));
  EXPECT_TRUE(FolderExists(work + "/skip"));
  EXPECT_TRUE(FolderExists(work));  // the work folder itself is never removed, even when empty
  const auto full = LinkStatus(work + "/full");
  EXPECT_EQ(full.st_mtim.tv_sec, Stamp(kOld).tv_sec);
  EXPECT_EQ(full.st_atim.tv_sec, Stamp(kOld).tv_sec);

  // A folder left empty by the files the walk removes goes in the same run.
  records.clear();
  ::rmdir((work + "/keep").c_str());
  ::rmdir((work + "/skip").c_str());
  ::unlink((work + "/full/inner/young.txt").c_str());
  ::unlink((work + "/full/young.txt").c_str());
  Run();
  EXPECT_EQ(Middle(records), Sorted({Record("Delete Folder", work + "/full/inner"),
                                     Record("Delete Folder", work + "/full")}));
  EXPECT_EQ(records[1], Record("Delete Folder", work + "/full/inner"));
  EXPECT_TRUE(FolderExists(work));
}

// The paths of the old files under `folder` in the order a depth-first walk meets them, each
// folder's entries in the order the file system lists them; folders named `ignored` are not walked.
void OldFilesInWalkOrder(const std::string& folder, const std::string& ignored,
                         std::vector<std::string>& paths) {
  DIR* listing = ::opendir(folder.c_str());
  ASSERT_NE(listing, nullptr) << folder;
  std::vector<std::pair<std::string, bool>> entries;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") entries.emplace_back(name, entry->d_type == DT_DIR);
  }
  ::closedir(listing);
  for (const auto& [name, is_folder] : entries) {
    if (is_folder && name != ignored) OldFilesInWalkOrder(folder + "/" + name, ignored, paths);
    if (!is_folder && name.rfind("old", 0) == 0) paths.push_back(folder + "/" + name);
  }
}

// A report's folders are read ahead in chunks by a second thread: the records still come in the
// walk's order, every old file once, through folders of more entries than a chunk holds, with
// subfolders between their files, and never from a folder the patterns ignore.
TEST_F(ScanRunTest, AReportRecordsEveryOldFileOnceInWalkOrder) {
  for (int i = 0; i < 1100; ++i) {
    File("old" + std::to_string(i) + ".txt", kOld);
    if (i % 100 == 0) {
      const std::string sub = "sub" + std::to_string(i) + "/";
      File(sub + "old-a.txt", kOld);
      File(sub + "young.txt", kYoung);
      File(sub + "deep/er/old-b.txt", kOld);
    }
  }
  File("skip/old-hidden.txt", kOld);
  File("sub0/skip/old-hidden.txt", kOld);
  job.SetIncludeSubFolders(true);
  job.SetIgnoredFileList({"*/skip/"});
  Run();

  std::vector<std::string> expected;
  OldFilesInWalkOrder(work, "skip", expected);
  ASSERT_EQ(expected.size(), 1100u + 11u * 2u);
  std::vector<std::string> reported;
  for (const std::string& record : records) {
    if (record.rfind("Report\t", 0) == 0)
      reported.push_back(record.substr(7, record.find('\t', 7) - 7));
  }
  EXPECT_EQ(reported, expected);
}

// A report lists every folder and changes none: their times stay as they were, access time too.
TEST_F(ScanRunTest, AReportLeavesTheTimesOfTheFoldersItListed) {
  File("listed/old.txt", kOld);
  File("listed/inner/young.txt", kYoung);
  SetTimes(work + "/listed/inner", kOld);
  SetTimes(work + "/listed", kOld);
  job.SetIncludeSubFolders(true);
  Run();
  EXPECT_EQ(Middle(records), std::vector<std::string>{Report(work + "/listed/old.txt", 3)});
  for (const char* folder : {"/listed", "/listed/inner"}) {
    const auto status = LinkStatus(work + folder);
    EXPECT_EQ(status.st_mtim.tv_sec, Stamp(kOld).tv_sec) << folder;
    EXPECT_EQ(status.st_atim.tv_sec, Stamp(kOld).tv_sec) << folder;
  }
}

TEST_F(ScanRunTest, AllOrNothingActsOnlyWhenEveryFileIsOld) {
  File("a.txt", kOld);
  File("sub/b.txt", kOld);
  job.SetIncludeSubFolders(true);
  job.SetPurgeIfAllOld(true);
  Run();
  // The check pass writes nothing; the acting pass counts alone.
  EXPECT_EQ(Middle(records), Sorted({Report(work + "/a.txt", 3), Report(work + "/sub/b.txt", 3)}));
  EXPECT_EQ(records[records.size() - 2], ReportTotal(2, " 6 byte"));

  records.clear();
  File("sub/deeper/young.txt", kYoung);
  Run();
  EXPECT_EQ(records, (std::vector<std::string>{Started(), ReportTotal(0, " 0 byte"), Finished()}));
}

TEST_F(ScanRunTest, TheHelpFileIsRewrittenEveryRunAndNeverActedOnLikeTheMarkingFiles) {
  File("readme.txt", kOld, "changed by the user");
  File("sub/readme.txt", kOld, "Where are my old files?\r\n");  // not in the work folder
  File("desktop.ini", kOld);
  File("BrambleSweeper3.ico", kOld);
  File("bramblesweeperX.ICO", kOld);
  job.SetStartFolder(work + "/");  // a trailing "/" changes no path of the run
  job.SetIncludeSubFolders(true);
  job.SetCreateHelpFile(true);
  job.SetAddIgnoredFilesToLog(true);
  job.SetKeepDate(0);
  SetLocal(clock, {2030, 1, 1, 0, 0, 0, 0, 2});  // the rewritten help file is old by then too
  Run();

  EXPECT_EQ(dir.ReadFile("work/readme.txt"),
            "Where are my old files?\r\nYour files were moved to archive folder like the old "
            "ones.\r\n");
  const auto ignored = [&](const std::string& name) { return Short("Ignored", work + "/" + name); };
  EXPECT_EQ(Middle(records),
            Sorted({ignored("readme.txt"), ignored("desktop.ini"), ignored("BrambleSweeper3.ico"),
                    ignored("bramblesweeperX.ICO"),
                    Record("Report", work + "/sub/readme.txt", "05/10/24 15:00:00 - old", "25")}));
  EXPECT_EQ(records.front(), Record("Thread Started.", work + "/", "(Kept Folder)"));
}

TEST_F(ScanRunTest, AHelpFileThatCannotBeWrittenIsAnErrorAndTheWalkGoesOn) {
  File("old.txt", kOld);
  ::mkdir((work + "/readme.txt").c_str(), 0755);  // any user who may write the work folder can
  job.SetCreateHelpFile(true);
  Run();
  EXPECT_EQ(records,
            (std::vector<std::string>{
                Started(),
                Record("Error", work + "/readme.txt", "Cannot write help file - Is a directory"),
                Report(work + "/old.txt", 3), ReportTotal(1, " 3 byte"), Finished()}));
}

TEST_F(ScanRunTest, IgnoredEmptyFoldersAreRecreatedOneLevelOnly) {
  job.SetRecreateEmptyFolders(true);
  job.SetIgnoredEmptyFoldersList({work + "/gone", work + "/missing/gone", work});
  Run();
  EXPECT_EQ(std::vector<std::string>(records.begin() + 1, records.end() - 2),
            (std::vector<std::string>{
                Record("Recreate Folder", work + "/gone/"),
                Record("Error", work + "/missing/gone/", "Cannot Recreate folder")}));
  EXPECT_TRUE(FolderExists(work + "/gone"));
}

TEST_F(ScanRunTest, RelativeFoldersToRecreateLieInTheWorkFolderAndMasksAreNotMade) {
  ::mkdir((work + "/sub").c_str(), 0755);
  job.SetRecreateEmptyFolders(true);
  job.SetIgnoredEmptyFoldersList({"relkeep", "sub/relkeep", "*keep", "a?b", "../escape"});
  Run();
  const auto error = [](const std::string& entry) {
    return Record("Error", entry, "Cannot Recreate folder");
  };
  EXPECT_EQ(std::vector<std::string>(records.begin() + 1, records.end() - 2),
            (std::vector<std::string>{Record("Recreate Folder", "relkeep/"),
                                      Record("Recreate Folder", "sub/relkeep/"), error("*keep/"),
                                      error("a?b/"), error("../escape/")}));
  EXPECT_TRUE(FolderExists(work + "/relkeep"));
  EXPECT_TRUE(FolderExists(work + "/sub/relkeep"));
  EXPECT_EQ(Sorted(ListingOrder(work)), (std::vector<std::string>{"relkeep", "sub"}));
  EXPECT_EQ(ListingOrder(dir.path()), std::vector<std::string>{"work"});
  for (const char* stray : {"relkeep", "*keep", "a?b"}) EXPECT_FALSE(FolderExists(stray)) << stray;
}

TEST_F(ScanRunTest, TheDestinationIsPassedOverHoweverItsPathIsSpelled) {
  File("old.txt", kOld);
  File("arch/archived.txt", kOld);
  ASSERT_EQ(::symlink((work + "/arch").c_str(), (dir / "arch-link").c_str()), 0);
  job.SetIncludeSubFolders(true);
  for (const std::string& destination :
       {work + "//arch", work + "/./arch/", work + "/../work/arch", dir / "arch-link"}) {
    SCOPED_TRACE(destination);
    job.SetDestination(destination);
    records.clear();
    Run();
    EXPECT_EQ(Middle(records), std::vector<std::string>{Report(work + "/old.txt", 3)});
  }

  // A move into it does not carry the archive one level deeper at every run.
  job.SetDestination(work + "//arch");
  job.SetDoIt(TKeepFileAction::afMove);
  job.SetKeepSubfoldersStructure(true);
  Run();
  Run();
  EXPECT_EQ(Sorted(ListingOrder(work + "/arch")),
            (std::vector<std::string>{"archived.txt", "old.txt"}));
}

}  // namespace
}  // namespace bramble::testing
