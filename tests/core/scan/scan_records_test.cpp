// A report run over a real tree: which records it writes, in which order, and what it counts.

#include <map>

#include "core/scan/scan_run_fixture.h"

namespace bramble::testing {
namespace {

// The records expected for a folder: those of its entries, in the order its listing gives them.
std::vector<std::string> InListingOrder(
    const std::string& folder, const std::map<std::string, std::vector<std::string>>& by_name) {
  // Names without expected records are skipped; a subfolder's name maps to the expectations of its
  // own nested listing.
  std::vector<std::string> out;
  for (const auto& name : ListingOrder(folder)) {
    const auto found = by_name.find(name);
    if (found != by_name.end()) out.insert(out.end(), found->second.begin(), found->second.end());
  }
  return out;
}

TEST_F(ScanRunTest, ReportRunWritesEveryRecordInListingOrder) {
  // old.txt holds 3 bytes and sub/deep.txt 5, giving the total of 2 files and 8 bytes below.
  File("old.txt", kOld, "abc");
  File("new.txt", kYoung);
  File("keep.txt", kOld);
  File("note.doc", kOld);
  File("sub/deep.txt", kOld, "12345");
  File("cache/inside.txt", kOld);
  job.SetIncludeSubFolders(true);
  // new.txt is included but young, so it gets an Included record and no Report; note.doc matches
  // no include pattern.
  job.SetIncludeFileList({"*.txt"});
  // keep.txt is ignored by its path pattern; the trailing "/" ignores the cache folder as a whole,
  // so its file is never reached.
  job.SetIgnoredFileList({"*/keep.txt", "*/cache/"});
  job.SetAddIncludedFilesToLog(true);
  job.SetAddIgnoredFilesToLog(true);
  job.SetAddNotIncludedFilesToLog(true);
  std::vector<std::int64_t> statistics;
  job.OnFileStatistic = [&](TKeepFileItem&, std::int64_t file_size, std::int64_t archive_size) {
    statistics = {file_size, archive_size};
  };

  Run();

  std::vector<std::string> expected = {Started()};
  // Each old file's Report comes right after its Included record.
  const auto in_work = InListingOrder(
      work, {{"old.txt", {Short("Included", work + "/old.txt"), Report(work + "/old.txt", 3)}},
             {"new.txt", {Short("Included", work + "/new.txt")}},
             {"keep.txt", {Short("Ignored", work + "/keep.txt")}},
             {"note.doc", {Short("NOT Included", work + "/note.doc")}},
             {"sub", InListingOrder(work + "/sub", {{"deep.txt",
                                                     {Short("Included", work + "/sub/deep.txt"),
                                                      Report(work + "/sub/deep.txt", 5)}}})},
             {"cache", {Short("Ignored", work + "/cache/")}}});
  expected.insert(expected.end(), in_work.begin(), in_work.end());
  expected.push_back(ReportTotal(2, " 8 byte"));
  expected.push_back(Finished());
  EXPECT_EQ(records, expected);

  // Eight entries listed in the work folder and three in sub, "." and ".." included.
  EXPECT_EQ(last_progress,
            "Scaning Files: 11; Found: 2; Moved: 0; Copied: 0; Deleted: 0; Archived: 0; Errors: 0");
  // The callback's two values equal the found count (2) and the bytes found (3 + 5).
  EXPECT_EQ(statistics, (std::vector<std::int64_t>{2, 8}));
}

TEST_F(ScanRunTest, RecordsCarryTheClocksDateAndTime) {
  std::vector<std::string> full;
  // Unlike `records`, this keeps the leading date and time, which come from the fixture's manual
  // clock.
  job.OnAddLog = [&](TKeepFileItem&, const TLogRecord& record) { full.push_back(record.Text()); };
  Run();
  // An empty work folder yields only Started, the total and Finished.
  ASSERT_EQ(full.size(), 3u);
  EXPECT_EQ(full[0], "20.05.2024\t12:00:00.000\tThread Started.\t" + work + "\t(Kept Folder)\t\t");
}

TEST_F(ScanRunTest, WithoutSubfoldersOnlyTheWorkFolderCounts) {
  File("old.txt", kOld);
  File("sub/deep.txt", kOld);
  // No include list is set, so nothing counts as NOT Included, and sub/deep.txt is never reached
  // because subfolders are off.
  job.SetAddNotIncludedFilesToLog(true);
  Run();
  EXPECT_EQ(records, (std::vector<std::string>{Started(), Report(work + "/old.txt", 3),
                                               ReportTotal(1, " 3 byte"), Finished()}));
}

TEST_F(ScanRunTest, TheDestinationAndIgnoredFoldersAreNotEnteredButIncludedFoldersAre) {
  File("archive/old.txt", kOld);
  File("plain/sub/old.txt", kOld);
  File("tmp/old.txt", kOld);
  job.SetIncludeSubFolders(true);
  // The archive folder is the destination, so it is skipped although its file is old.
  job.SetDestination(work + "/archive/");  // a trailing "/" names the same folder
  job.SetIncludeFileList({"*.txt"});       // folders do not match, and are walked all the same
  job.SetIgnoredFileList({"*/tmp/"});
  Run();
  EXPECT_EQ(records, (std::vector<std::string>{Started(), Report(work + "/plain/sub/old.txt", 3),
                                               ReportTotal(1, " 3 byte"), Finished()}));
}

TEST_F(ScanRunTest, TheStampChosenByTheJobAtTwoSecondResolution) {
  const std::string a = File("a.txt", kOld);
  const std::string b = File("b.txt", kYoung);
  // a: read long ago, written just now; b: the other way round.
  const struct timespec a_times[2] = {Stamp(kOld), Stamp(kNow)};
  const struct timespec b_times[2] = {Stamp(kNow), Stamp(kOld)};
  ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), a_times, 0), 0);
  ASSERT_EQ(::utimensat(AT_FDCWD, b.c_str(), b_times, 0), 0);
  File("1975.txt", {1975, 1, 1, 0, 0, 0, 0, 3});   // before 1980: never old
  File("ten.txt", {2024, 5, 20, 10, 0, 1, 0, 1});  // 10:00:01 counts as 10:00:00

  // A negative value counts back in minutes: 120 of them, per the two-hour test below.
  job.SetKeepDate(-120);
  job.SetFileDate(TFileTimeType::ftLastAccessTime);
  job.SetIncludeFileList({"*/a.txt"});
  Run();
  // Only a.txt is included, and its access time is old although it was written at kNow.
  EXPECT_EQ(records[1], Report(work + "/a.txt", 3));
  EXPECT_EQ(records.size(), 4u);

  records.clear();
  job.SetFileDate(TFileTimeType::ftLastWriteTime);
  job.SetIncludeFileList({"*/b.txt", "*/1975.txt", "*/ten.txt"});
  // At 12:00:00.500, ten.txt (10:00:01, read as 10:00:00) is exactly two hours old; 1975.txt is
  // never old, and b.txt is old by its write time.
  SetLocal(clock, {2024, 5, 20, 12, 0, 0, 500, 1});  // two hours after 10:00:00, not after 10:00:01
  Run();
  // Started, the total and Finished are dropped, and the rest is sorted because listing order is
  // not fixed.
  std::vector<std::string> found(records.begin() + 1, records.end() - 2);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{
                       Report(work + "/b.txt", 3),
                       Record("Report", work + "/ten.txt", "05/20/24 10:00:00 - old", "3")}));

  records.clear();
  job.SetFileDate(TFileTimeType::ftAnyFileTime);
  Run();
  // With any file time, none of the three included files counts as old.
  EXPECT_EQ(records[1], ReportTotal(0, " 0 byte"));
}

}  // namespace
}  // namespace bramble::testing
