// Job-list files written by hand from the format's byte tables, and damaged ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/jobs/job_list_file.h"
#include "core/jobs/keep_file_record.h"
#include "job_list_bytes.h"

namespace bramble {
namespace {

using testing::JobListBytes;
using List = std::vector<std::string>;

// The help text a job keeps when its record version stores none; the loaded list is compared with
// it entry by entry.
const List kDefaultHelpText = {"Where are my old files?",
                               "Your files were moved to archive folder like the old ones."};

// Mondays, Wednesdays and Fridays, every 3 hours 15 minutes, checked today.
JobListBytes& AddSchedule(JobListBytes& bytes) {
  // Fields in their stored order and widths: week byte, mode as int32, two doubles, 16-bit hours
  // and minutes, and a checked-today byte. ExpectSchedule expects these same values back, with
  // mode 1 as kEveryHours.
  return bytes.U8(0x15).I32(1).F64(0.5).F64(45000.25).U16(3).U16(15).U8(1);
}

void ExpectSchedule(const TScheduler& schedule) {
  EXPECT_EQ(schedule.Week(), 0x15);
  EXPECT_EQ(schedule.Mode(), TScheduler::kEveryHours);
  EXPECT_EQ(schedule.TimeValue(), 0.5);
  EXPECT_EQ(schedule.OldTime(), 45000.25);
  EXPECT_EQ(schedule.Hours(), 3);
  EXPECT_EQ(schedule.Minutes(), 15);
  EXPECT_TRUE(schedule.ChekedTimeToday());
}

// The oldest layout: the fields every record version has.
JobListBytes& AddOldRecord(JobListBytes& bytes, bool started, std::string_view folder,
                           std::string_view mask) {
  // The second byte is the stored run flag. The loader reports it in LoadedJob::was_started and
  // does not set it on the item.
  bytes.U8(1).U8(started).U8(1).U8(0);                  // Enabled Started Selected ShowIgnore
  bytes.Ansi(folder).Ansi("D:\\Archive").Ansi(mask);    // StartFolder Destination FileMask
  // The stored bytes are enum codes: the test expects DoIt 2 back as afDelete and FileDate 3 as
  // ftLastWriteTime.
  bytes.U8(2).I32(-120).U8(3).U8(1).U8(1).U8(0).U8(0);  // DoIt .. Ziping
  bytes.U8(1).U8(0);                                    // RecreateEmptyFolders RewriteExists
  return bytes;
}

JobListBytes& AddOldTail(JobListBytes& bytes) {
  // ModeCopy is stored twice round the two lists, and the test expects 9, so the later value is
  // the one kept. The ignored list is comma text with a quoted entry that holds a blank.
  bytes.I32(7).Ansi(R"(keep.tmp,"my file.bak")").Ansi("").I32(9);  // ModeCopy lists ModeCopy
  return AddSchedule(bytes);
}

TEST(JobListLoad, Version202GivesTheFileMaskAsIncludeListAndDefaultsForLaterFields) {
  JobListBytes bytes;
  bytes.Header("2.02").I32(2);
  AddOldTail(AddOldRecord(bytes, false, "C:\\Data\\Old", "*.tmp, *.bak"));
  AddOldTail(AddOldRecord(bytes, true, "C:\\Second", ""));

  // The file name given here is the one that appears in error and damage messages.
  const JobListLoad load = LoadJobList(bytes.str(), "KeepFile.dat");
  // The loader reports the record version, not the header text: "2.02" maps to 1.
  EXPECT_EQ(load.version, 1);
  EXPECT_EQ(load.error, "");
  EXPECT_EQ(load.damage, "");
  ASSERT_EQ(load.jobs.size(), 2u);

  const TKeepFileItem& job = *load.jobs[0].item;
  EXPECT_FALSE(load.jobs[0].was_started);
  // complete is true only when every field of the record was read.
  EXPECT_TRUE(load.jobs[0].complete);
  EXPECT_TRUE(job.Enabled() && job.Selected() && !job.ShowIgnore() && !job.Started());
  EXPECT_EQ(job.StartFolder(), "C:\\Data\\Old");  // stored paths stay as they are
  EXPECT_EQ(job.Destination(), "D:\\Archive");
  // FileMask stays as stored, while the include list is its comma text split and trimmed into two
  // entries.
  EXPECT_EQ(job.FileMask(), "*.tmp, *.bak");
  EXPECT_EQ(job.DoIt(), TKeepFileAction::afDelete);
  EXPECT_EQ(job.KeepDate(), -120);
  EXPECT_EQ(job.FileDate(), TFileTimeType::ftLastWriteTime);
  EXPECT_TRUE(job.IgnoreReadOnly() && job.IncludeSubFolders() && job.RecreateEmptyFolders());
  EXPECT_FALSE(job.DeleteEmptyFolders() || job.Ziping() || job.RewriteExists());
  EXPECT_EQ(job.ModeCopy(), 9u);
  EXPECT_EQ(job.IncludeFileList(), (List{"*.tmp", "*.bak"}));
  // One compiled pattern is expected for each include entry, so the two lists stay the same
  // length.
  EXPECT_EQ(job.IncludeFileListRegExp().size(), 2u);
  EXPECT_EQ(job.IgnoredFileList(), (List{"keep.tmp", "my file.bak"}));
  EXPECT_EQ(job.IgnoredFileListRegExp().size(), 2u);
  EXPECT_TRUE(job.IgnoredEmptyFoldersList().empty());
  ExpectSchedule(job.Scheduler());
  // Fields the version does not have keep their defaults.
  EXPECT_FALSE(job.CreateShortcut() || job.DeleteBadShortcut() || job.CreateShortcutForFolder() ||
               job.ChangeShortcutToURL() || job.CreateHelpFile());
  EXPECT_EQ(job.ShortcutURL(), kDefaultShortcutURL);
  EXPECT_EQ(job.HelpFileName(), "readme.txt");
  EXPECT_EQ(job.HelpFileText(), kDefaultHelpText);
  EXPECT_EQ(job.Priority(), TThreadPriority::tpIdle);
  EXPECT_TRUE(job.KeepSubfoldersStructure());
  EXPECT_FALSE(job.PurgeIfAllOld());
  EXPECT_EQ(job.LastFreeDiskAlarm(), -1.0);
  // Description is read as a public field, not through an accessor.
  EXPECT_EQ(job.Description, "Please enter task description");
  EXPECT_EQ(job.DestinationFileNameFormatter(), "");
  EXPECT_FALSE(job.TouchSourceFiles() || job.TouchDestFiles());
  EXPECT_EQ(job.TouchSourceTimes() | job.TouchDestTimes(), 0);
  EXPECT_FALSE(job.AddIgnoredFilesToLog() || job.AddIncludedFilesToLog() ||
               job.AddNotIncludedFilesToLog());

  EXPECT_TRUE(load.jobs[1].was_started);
  EXPECT_FALSE(load.jobs[1].item->Started());  // starting is the job manager's business
  EXPECT_EQ(load.jobs[1].item->StartFolder(), "C:\\Second");
  EXPECT_EQ(load.jobs[1].item->IncludeFileList(), (List{"*.*"}));  // empty mask: everything
}

// "2.08" maps to record version 5. Its records put shortcut switches, URL, help file name and
// text, priority and the two structure switches between the old fields and the old tail.
TEST(JobListLoad, Version208HasShortcutsHelpPriorityAndStructure) {
  JobListBytes bytes;
  bytes.Header("2.08").I32(1);
  AddOldRecord(bytes, false, "C:\\Data", "*.log");
  bytes.U8(1).U8(0).U8(1).U8(1).U8(1);  // CreateShortcut .. CreateHelpFile
  // The help text is itself stored as comma text, which the loader splits into the two entries
  // checked below.
  bytes.Ansi("ftp://host/arch").Ansi("LIESMICH.txt").Ansi(R"("Line one",Two)");
  // The priority code 4 is expected back as tpHigher.
  bytes.U8(4);        // Priority
  bytes.U8(0).U8(1);  // KeepSubfoldersStructure PurgeIfAllOld
  AddOldTail(bytes);

  const JobListLoad load = LoadJobList(bytes.str());
  EXPECT_EQ(load.version, 5);
  ASSERT_EQ(load.jobs.size(), 1u);
  const TKeepFileItem& job = *load.jobs[0].item;
  EXPECT_TRUE(job.CreateShortcut() && job.CreateShortcutForFolder() && job.ChangeShortcutToURL() &&
              job.CreateHelpFile());
  EXPECT_FALSE(job.DeleteBadShortcut());
  EXPECT_EQ(job.ShortcutURL(), "ftp://host/arch");
  EXPECT_EQ(job.HelpFileName(), "LIESMICH.txt");
  EXPECT_EQ(job.HelpFileText(), (List{"Line one", "Two"}));
  EXPECT_EQ(job.Priority(), TThreadPriority::tpHigher);
  EXPECT_FALSE(job.KeepSubfoldersStructure());
  EXPECT_TRUE(job.PurgeIfAllOld());
  EXPECT_EQ(job.IncludeFileList(), (List{"*.log"}));
  EXPECT_EQ(job.ModeCopy(), 9u);
  ExpectSchedule(job.Scheduler());
  EXPECT_EQ(job.LastFreeDiskAlarm(), -1.0);                     // from 2.09
  EXPECT_EQ(job.Description, "Please enter task description");  // from 2.10
  EXPECT_FALSE(job.TouchSourceFiles());                         // from 2.11
}

// A whole "2.14" record; the include list and description are the caller's.
JobListBytes& AddNewRecord(JobListBytes& bytes, bool started, std::u16string_view description,
                           std::u16string_view include) {
  // In this layout every string is UTF-16LE behind a byte-count length. The loader hands the
  // strings back as UTF-8, as the folder check on the first job shows.
  bytes.U8(1).U8(started).U8(0).U8(1);
  bytes.Wide(u"C:\\Données\\Журнал").Wide(u"\\\\server\\old").Wide(u"*.*");
  // DoIt code 4 is expected as afMakeArchive and FileDate code 2 as ftLastAccessTime.
  bytes.U8(4).I32(21).U8(2);                  // DoIt KeepDate FileDate
  bytes.U8(0).U8(1).U8(1).U8(1).U8(0).U8(1);  // IgnoreReadOnly .. RewriteExists
  bytes.U8(1).U8(1).U8(0).U8(0).U8(1);        // CreateShortcut .. CreateHelpFile
  bytes.Wide(u"ftp://h/x").Wide(u"wo.txt").Wide(u"Hier,\"nicht da\"");
  // Priority code 6 is expected as tpTimeCritical.
  bytes.U8(6).U8(1).U8(0).F64(12.5);        // Priority .. LastFreeDiskAlarm
  bytes.Wide(description).Wide(u"%Y\\%N");  // Description formatter
  // The two time sets are bit masks: 0x0A is expected as kTouchCreationTime | kTouchLastWriteTime
  // and 0x04 as kTouchLastAccessTime.
  bytes.U8(1).U8(0).U8(0x0A).U8(0x04);      // touch switches and sets
  bytes.Wide(include);
  bytes.U8(1).U8(0).U8(1);  // the three log switches
  // ModeCopy 5 then 6 round the two lists, with 6 expected back. The empty-folder list has one
  // bare and one quoted entry; only the start of each loaded entry is checked.
  bytes.I32(5).Wide(u"*.bak").Wide(u"C:\\Data\\Keep\\,\"C:\\Da ta\\\"").I32(6);
  return AddSchedule(bytes);
}

TEST(JobListLoad, Version214ReadsWideStringsListsAndTheSecondModeCopy) {
  JobListBytes bytes;
  bytes.Header("2.14").I32(2);
  AddNewRecord(bytes, false, u"Wöchentlich", u"*.doc,\"a, b.txt\"");
  AddNewRecord(bytes, true, u"", u"");
  // Bytes after the last counted record are ignored: they cause no damage and no extra job.
  bytes.Raw("left over from a longer save");

  const JobListLoad load = LoadJobList(bytes.str());
  // "2.14" maps to record version 9.
  EXPECT_EQ(load.version, 9);
  EXPECT_EQ(load.error + load.damage, "");
  ASSERT_EQ(load.jobs.size(), 2u);
  const TKeepFileItem& job = *load.jobs[0].item;
  EXPECT_TRUE(job.Enabled() && !job.Selected() && job.ShowIgnore());
  EXPECT_EQ(job.StartFolder(), "C:\\Données\\Журнал");
  EXPECT_EQ(job.Destination(), "\\\\server\\old");
  EXPECT_EQ(job.DoIt(), TKeepFileAction::afMakeArchive);
  EXPECT_EQ(job.KeepDate(), 21);
  EXPECT_EQ(job.FileDate(), TFileTimeType::ftLastAccessTime);
  EXPECT_TRUE(job.IncludeSubFolders() && job.DeleteEmptyFolders() && job.Ziping() &&
              job.RewriteExists() && !job.IgnoreReadOnly() && !job.RecreateEmptyFolders());
  EXPECT_TRUE(job.CreateShortcut() && job.DeleteBadShortcut() && job.CreateHelpFile());
  EXPECT_EQ(job.ShortcutURL(), "ftp://h/x");
  EXPECT_EQ(job.HelpFileName(), "wo.txt");
  EXPECT_EQ(job.HelpFileText(), (List{"Hier", "nicht da"}));
  EXPECT_EQ(job.Priority(), TThreadPriority::tpTimeCritical);
  EXPECT_TRUE(job.KeepSubfoldersStructure() && !job.PurgeIfAllOld());
  EXPECT_EQ(job.LastFreeDiskAlarm(), 12.5);
  EXPECT_EQ(job.Description, "Wöchentlich");
  EXPECT_EQ(job.DestinationFileNameFormatter(), "%Y\\%N");
  EXPECT_TRUE(job.TouchSourceFiles() && !job.TouchDestFiles());
  EXPECT_EQ(job.TouchSourceTimes(), kTouchCreationTime | kTouchLastWriteTime);
  EXPECT_EQ(job.TouchDestTimes(), kTouchLastAccessTime);
  EXPECT_EQ(job.IncludeFileList(), (List{"*.doc", "a, b.txt"}));
  EXPECT_TRUE(job.AddIgnoredFilesToLog() && !job.AddIncludedFilesToLog() &&
              job.AddNotIncludedFilesToLog());
  EXPECT_EQ(job.ModeCopy(), 6u);
  EXPECT_EQ(job.IgnoredFileList(), (List{"*.bak"}));
  EXPECT_EQ(job.IgnoredEmptyFoldersList().size(), 2u);
  // rfind with position 0 only tests whether the entry starts with the stored folder.
  EXPECT_EQ(job.IgnoredEmptyFoldersList()[0].rfind("C:\\Data\\Keep\\", 0), 0u);
  EXPECT_EQ(job.IgnoredEmptyFoldersList()[1].rfind("C:\\Da ta\\", 0), 0u);
  ExpectSchedule(job.Scheduler());

  EXPECT_TRUE(load.jobs[1].was_started);
  EXPECT_EQ(load.jobs[1].item->Description, "Please enter task description");
  // An empty stored description falls back to the placeholder text, and an empty include list to
  // "*.*".
  EXPECT_EQ(load.jobs[1].item->IncludeFileList(), (List{"*.*"}));
}

TEST(JobListLoad, HeaderlessForm) {
  // A count of 2 with no header text. The remaining bytes are never decoded, so the count alone
  // decides the number of jobs.
  const std::string two_jobs("\x02\0\0\0\x01\0\x01\0old record bytes", 24);
  const JobListLoad load = LoadJobList(two_jobs);
  EXPECT_EQ(load.version, 0);
  EXPECT_EQ(load.error + load.damage, "");
  ASSERT_EQ(load.jobs.size(), 2u);
  for (const auto& job : load.jobs) {  // nothing of a headerless record is read
    EXPECT_TRUE(job.item->Enabled());
    EXPECT_EQ(job.item->StartFolder(), "");
    // Headerless jobs keep an empty Description, unlike versioned records, where the placeholder
    // text is the default.
    EXPECT_EQ(job.item->Description, "");
    EXPECT_FALSE(job.was_started);
  }

  // Refused inputs: an empty string with no message, a switch byte of 2 after the count, only 7
  // bytes where a count plus four switches need 8, and text that starts like a header but stops
  // short.
  const struct {
    std::string bytes;
    const char* error;
  } refused[] = {
      {"", ""},  // empty: nothing read, no message
      {std::string("\x01\0\0\0\x01\x02\0\0", 8), "Incorrect format of data:\rjobs.dat"},
      {std::string("\x01\0\0\0\x01\0\0", 7), "Incorrect format of data:\rjobs.dat"},
      {"BrambleSweeper", "Incorrect format of data:\rjobs.dat"},
  };
  for (const auto& c : refused) {
    const JobListLoad bad = LoadJobList(c.bytes, "jobs.dat");
    // Version -1 marks a refused file. No jobs come with it, and the message goes in error, not
    // damage.
    EXPECT_EQ(bad.version, -1) << c.bytes.size();
    EXPECT_EQ(bad.error, c.error) << c.bytes.size();
    EXPECT_TRUE(bad.jobs.empty());
  }
}

// The trace text of a cut starts with `start`; an empty `start` stands for no cut at all.
bool DamageStartsWith(const std::string& damage, std::string_view start) {
  return start.empty() ? damage.empty() : damage.rfind(start, 0) == 0;
}

// The first record's four switches, then `rest` more bytes, behind a count.
std::string Headerless(std::int32_t count, std::size_t rest) {
  // An int32 count, the four switch bytes 1 0 1 0, then rest zero bytes, so the result is 8 + rest
  // bytes long.
  return JobListBytes().I32(count).U8(1).U8(0).U8(1).U8(0).str() + std::string(rest, '\0');
}

// A headerless record reads no bytes, so a short file still gives its count of default jobs.
TEST(JobListLoad, AHeaderlessFileGivesItsCountOfJobsUpToACeilingAndNoneBelowZero) {
  const struct {
    const char* what;
    std::string bytes;
    std::size_t jobs;
    const char* damage;  // the start of the trace text, or "" for none
  } cases[] = {
      {"count 100 in 8 bytes", Headerless(100, 0), 100, ""},
      {"count 100 in 22 bytes", Headerless(100, 14), 100, ""},
      {"count 2^31-1", Headerless(2147483647, 0), 100000,
       "Damaged data in file:\rjobs.dat\rjob 100001 of 2147483647: "},
      {"count 3, room for 3", Headerless(3, 8), 3, ""},
      {"count 0", Headerless(0, 0), 0, ""},
      {"count -1", Headerless(-1, 100), 0, ""},
      {"count -2^31", Headerless(-2147483647 - 1, 0), 0, ""},
  };
  // Jobs stop at 100000 whatever the count: a count of 2^31-1 gives that many and a damage text
  // naming job 100001. A negative count gives none, with no damage.
  for (const auto& c : cases) {
    const JobListLoad load = LoadJobList(c.bytes, "jobs.dat");
    EXPECT_EQ(load.version, 0) << c.what;
    EXPECT_EQ(load.error, "") << c.what;
    EXPECT_EQ(load.jobs.size(), c.jobs) << c.what;
    EXPECT_TRUE(DamageStartsWith(load.damage, c.damage)) << c.what << ": " << load.damage;
  }
}

// "2.13" is not in the version table, and "2.1" is a version text cut short, so both fail on the
// version. A header followed by a single byte fails on the count instead.
TEST(JobListLoad, BadHeadersAreRefused) {
  const struct {
    const char* what;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"unknown version", JobListBytes().Header("2.13").I32(0).str(),
       "Unknown version of file:\rjobs.dat"},
      {"cut version text", JobListBytes().Header("2.1").str(),
       "Unknown version of file:\rjobs.dat"},
      {"no count", JobListBytes().Header("2.14").U8(0).str(),
       "Incorrect format of data:\rjobs.dat"},
  };
  for (const auto& c : cases) {
    const JobListLoad load = LoadJobList(c.bytes, "jobs.dat");
    EXPECT_EQ(load.version, -1) << c.what;
    EXPECT_EQ(load.error, c.error) << c.what;
    EXPECT_TRUE(load.jobs.empty()) << c.what;
  }
}

// A count larger than the data loads every record that is there. The damage names the first
// missing job, for example "job 5 of 2147483647" after four records.
TEST(JobListLoad, ACountBeyondTheDataLoadsTheRecordsThatAreThere) {
  JobListBytes four_jobs;
  for (int i = 0; i < 4; ++i) AddNewRecord(four_jobs, false, u"whole", u"*.x");
  JobListBytes one_old_job;
  AddOldTail(AddOldRecord(one_old_job, false, "C:\\Old", "*.*"));
  const struct {
    const char* what;
    std::string bytes;
    std::int32_t version;
    std::size_t jobs;
    const char* damage;
  } cases[] = {
      {"count 2^31-1, four records",
       JobListBytes().Header("2.14").I32(2147483647).Raw(four_jobs.str()).str(), 9, 4,
       "Damaged data in file:\rjobs.dat\rjob 5 of 2147483647: "},
      {"count 2^31-1, old, one record",
       JobListBytes().Header("2.02").I32(2147483647).Raw(one_old_job.str()).str(), 1, 1,
       "Damaged data in file:\rjobs.dat\rjob 2 of 2147483647: "},
      {"count 2^31-1, no record", JobListBytes().Header("2.05").I32(2147483647).str(), 3, 0,
       "Damaged data in file:\rjobs.dat\rjob 1 of 2147483647: "},
      {"negative count", JobListBytes().Header("2.14").I32(-1).Raw(four_jobs.str()).str(), 9, 0,
       ""},
  };
  for (const auto& c : cases) {
    const JobListLoad load = LoadJobList(c.bytes, "jobs.dat");
    EXPECT_EQ(load.version, c.version) << c.what;
    EXPECT_EQ(load.error, "") << c.what;
    EXPECT_TRUE(DamageStartsWith(load.damage, c.damage)) << c.what << ": " << load.damage;
    ASSERT_EQ(load.jobs.size(), c.jobs) << c.what;
    // Every cut here falls on a record boundary, so every job that is loaded is whole.
    for (const LoadedJob& job : load.jobs) EXPECT_TRUE(job.complete) << c.what;
  }
}

// Cuts the four-record file at each length from the first record byte to one short of the end.
// Every cut loads the records before it in full and reports damage, because the count of 4 is
// never met.
TEST(JobListLoad, AFileCutAnywhereKeepsEveryJobStoredBeforeTheCut) {
  JobListBytes file;
  file.Header("2.14").I32(4);
  const std::size_t first_record = file.size();
  std::vector<std::size_t> record_ends;
  for (const char16_t* description : {u"one", u"two", u"three", u"four"}) {
    AddNewRecord(file, false, description, u"*.x");
    record_ends.push_back(file.size());
  }
  for (std::size_t cut = first_record; cut < file.size(); ++cut) {
    const JobListLoad load = LoadJobList(std::string_view(file.str()).substr(0, cut), "f");
    // whole counts the records that end at or before the cut. For example, a cut one byte past the
    // first record's end gives whole 1 plus one partial job.
    const auto whole = static_cast<std::size_t>(std::count_if(
        record_ends.begin(), record_ends.end(), [&](auto end) { return end <= cut; }));
    // A cut exactly at a record start leaves no partial job; a cut anywhere else adds one
    // incomplete job at the end.
    const bool inside_a_record = cut != (whole == 0 ? first_record : record_ends[whole - 1]);
    EXPECT_EQ(load.version, 9) << cut;
    EXPECT_EQ(load.error, "") << cut;
    EXPECT_NE(load.damage, "") << cut;
    ASSERT_EQ(load.jobs.size(), whole + (inside_a_record ? 1 : 0)) << cut;
    const char* const descriptions[] = {"one", "two", "three", "four"};
    for (std::size_t i = 0; i < whole; ++i) {
      EXPECT_TRUE(load.jobs[i].complete) << cut;
      EXPECT_EQ(load.jobs[i].item->Description, descriptions[i]) << cut;
    }
    if (inside_a_record) {
      EXPECT_FALSE(load.jobs.back().complete) << cut;
    }
  }
}

TEST(JobListLoad, DamageInsideARecordKeepsWhatWasRead) {
  // One whole job, then a second one whose start folder has a bad length.
  const auto file_with_second_folder = [](std::int32_t length, std::string_view bytes) {
    JobListBytes file;
    file.Header("2.14").I32(2);
    AddNewRecord(file, false, u"first", u"*.x");
    file.U8(0).U8(1).U8(1).U8(0).I32(length).Raw(bytes).Raw(std::string(200, 'x'));
    return file.str();
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"negative length", file_with_second_folder(-5, "")},
      {"length past the end", file_with_second_folder(100000, "")},
      {"odd wide length", file_with_second_folder(3, "abc")},
  };
  for (const auto& c : cases) {
    const JobListLoad load = LoadJobList(c.bytes, "jobs.dat");
    EXPECT_EQ(load.version, 9) << c.what;
    EXPECT_EQ(load.error, "") << c.what;
    EXPECT_EQ(load.damage.rfind("Damaged data in file:\rjobs.dat\rjob 2 of 2: ", 0), 0u)
        << c.what << ": " << load.damage;
    ASSERT_EQ(load.jobs.size(), 2u) << c.what;
    EXPECT_TRUE(load.jobs[0].complete);
    EXPECT_EQ(load.jobs[0].item->Description, "first");
    const LoadedJob& cut = load.jobs[1];
    EXPECT_FALSE(cut.complete);
    EXPECT_FALSE(cut.was_started);  // its stored flag said 1, but half a job is not started
    // Its switches were stored as 0 1 1 0, so Enabled false and Selected true come from the
    // record; the folder and every later field keep their defaults.
    EXPECT_FALSE(cut.item->Enabled());
    EXPECT_TRUE(cut.item->Selected());
    EXPECT_EQ(cut.item->StartFolder(), "");
    EXPECT_EQ(cut.item->Destination(), kDefaultDestination);
    EXPECT_EQ(cut.item->IncludeFileList(), (List{"*.*"}));
    EXPECT_EQ(cut.item->Description, "Please enter task description");
  }
}

// The count says 2 but the file ends right after the first record's schedule, so only the first
// job loads and the damage names job 2.
TEST(JobListLoad, AFileEndingBeforeARecordBeginsKeepsTheWholeJobs) {
  JobListBytes file;
  file.Header("2.02").I32(2);
  AddOldTail(AddOldRecord(file, false, "C:\\Only", "*.*"));
  const JobListLoad load = LoadJobList(file.str(), "f");
  EXPECT_EQ(load.version, 1);
  ASSERT_EQ(load.jobs.size(), 1u);
  EXPECT_TRUE(load.jobs[0].complete);
  EXPECT_EQ(load.damage.rfind("Damaged data in file:\rf\rjob 2 of 2: ", 0), 0u) << load.damage;
}

}  // namespace
}  // namespace bramble
