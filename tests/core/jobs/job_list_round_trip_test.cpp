// The writer of every version against the reader, and records cut at every offset.
#include <gtest/gtest.h>

#include <sstream>

#include "core/io/byte_stream.h"
#include "core/jobs/comma_text.h"
#include "core/jobs/job_list_file.h"
#include "core/jobs/keep_file_record.h"
#include "platform/time/clock.h"

namespace bramble {
namespace {

using List = std::vector<std::string>;

// The fixed header text takes 22 bytes and the version text, such as "2.14", the next 4. The int32
// job count adds 4 more, so the first record starts at offset 30.
constexpr std::size_t kHeaderAndCount = 22 + 4 + 4;
// The description a loaded job gets when its record version stores none or the stored one is
// empty.
constexpr char kNoDescription[] = "Please enter task description";

// A job whose run flag the test sets, as the run control does.
class RunnableItem : public TKeepFileItem {
 public:
  using TKeepFileItem::SetStartedState;
};

// Every field is turned into text, so that one table of lambdas can compare fields of any type and
// name the field that differs.
std::string Text(bool value) {
  return value ? "1" : "0";
}
std::string Text(std::int64_t value) {
  return std::to_string(value);
}
std::string Text(const List& value) {
  return ToCommaText(value);
}
std::string Text(double value) {
  std::ostringstream out;
  // 17 significant digits tell any two distinct doubles apart, so equal text means equal values.
  out.precision(17);
  out << value;
  return out.str();
}
std::string Text(const TScheduler& s) {
  // The schedule's fields are joined with "|" so that a whole schedule compares as one value.
  return Text(std::int64_t{s.Week()}) + "|" + Text(std::int64_t{s.Mode()}) + "|" +
         Text(s.TimeValue()) + "|" + Text(s.OldTime()) + "|" + Text(std::int64_t{s.Hours()}) + "|" +
         Text(std::int64_t{s.Minutes()}) + "|" + Text(s.ChekedTimeToday());
}
template <class E>
std::string Code(E value) {
  // Enums and integer codes are widened to int64 first, so one Text overload prints them all.
  return Text(static_cast<std::int64_t>(value));
}

// Every stored field with the first record version that has it. The include list and the
// description follow their own rules and are checked apart.
struct Field {
  const char* name;
  // The first record version (1 to 9) that stores the field; a job loaded from an older version
  // must hold the default instead.
  std::int32_t since;
  std::string (*text)(const TKeepFileItem&);
};

// Listed in stored order; the test compares every entry, so a field added to the format needs an
// entry here.
const Field kFields[] = {
    {"Enabled", 1, [](const TKeepFileItem& j) { return Text(j.Enabled()); }},
    {"Selected", 1, [](const TKeepFileItem& j) { return Text(j.Selected()); }},
    {"ShowIgnore", 1, [](const TKeepFileItem& j) { return Text(j.ShowIgnore()); }},
    {"StartFolder", 1, [](const TKeepFileItem& j) { return j.StartFolder(); }},
    {"Destination", 1, [](const TKeepFileItem& j) { return j.Destination(); }},
    {"FileMask", 1, [](const TKeepFileItem& j) { return j.FileMask(); }},
    {"DoIt", 1, [](const TKeepFileItem& j) { return Code(j.DoIt()); }},
    {"KeepDate", 1, [](const TKeepFileItem& j) { return Code(j.KeepDate()); }},
    {"FileDate", 1, [](const TKeepFileItem& j) { return Code(j.FileDate()); }},
    {"IgnoreReadOnly", 1, [](const TKeepFileItem& j) { return Text(j.IgnoreReadOnly()); }},
    {"IncludeSubFolders", 1, [](const TKeepFileItem& j) { return Text(j.IncludeSubFolders()); }},
    {"DeleteEmptyFolders", 1, [](const TKeepFileItem& j) { return Text(j.DeleteEmptyFolders()); }},
    {"Ziping", 1, [](const TKeepFileItem& j) { return Text(j.Ziping()); }},
    {"RecreateEmptyFolders", 1,
     [](const TKeepFileItem& j) { return Text(j.RecreateEmptyFolders()); }},
    {"RewriteExists", 1, [](const TKeepFileItem& j) { return Text(j.RewriteExists()); }},
    {"ModeCopy", 1, [](const TKeepFileItem& j) { return Code(j.ModeCopy()); }},
    {"IgnoredFileList", 1, [](const TKeepFileItem& j) { return Text(j.IgnoredFileList()); }},
    {"IgnoredEmptyFoldersList", 1,
     [](const TKeepFileItem& j) { return Text(j.IgnoredEmptyFoldersList()); }},
    {"Scheduler", 1, [](const TKeepFileItem& j) { return Text(j.Scheduler()); }},
    {"CreateShortcut", 2, [](const TKeepFileItem& j) { return Text(j.CreateShortcut()); }},
    {"DeleteBadShortcut", 2, [](const TKeepFileItem& j) { return Text(j.DeleteBadShortcut()); }},
    {"CreateShortcutForFolder", 2,
     [](const TKeepFileItem& j) { return Text(j.CreateShortcutForFolder()); }},
    {"ChangeShortcutToURL", 2,
     [](const TKeepFileItem& j) { return Text(j.ChangeShortcutToURL()); }},
    {"CreateHelpFile", 2, [](const TKeepFileItem& j) { return Text(j.CreateHelpFile()); }},
    {"ShortcutURL", 2, [](const TKeepFileItem& j) { return j.ShortcutURL(); }},
    {"HelpFileName", 2, [](const TKeepFileItem& j) { return j.HelpFileName(); }},
    {"HelpFileText", 2, [](const TKeepFileItem& j) { return Text(j.HelpFileText()); }},
    {"Priority", 3, [](const TKeepFileItem& j) { return Code(j.Priority()); }},
    {"KeepSubfoldersStructure", 5,
     [](const TKeepFileItem& j) { return Text(j.KeepSubfoldersStructure()); }},
    {"PurgeIfAllOld", 5, [](const TKeepFileItem& j) { return Text(j.PurgeIfAllOld()); }},
    {"LastFreeDiskAlarm", 6, [](const TKeepFileItem& j) { return Text(j.LastFreeDiskAlarm()); }},
    {"DestinationFileNameFormatter", 7,
     [](const TKeepFileItem& j) { return j.DestinationFileNameFormatter(); }},
    {"TouchSourceFiles", 8, [](const TKeepFileItem& j) { return Text(j.TouchSourceFiles()); }},
    {"TouchDestFiles", 8, [](const TKeepFileItem& j) { return Text(j.TouchDestFiles()); }},
    {"TouchSourceTimes", 8, [](const TKeepFileItem& j) { return Code(j.TouchSourceTimes()); }},
    {"TouchDestTimes", 8, [](const TKeepFileItem& j) { return Code(j.TouchDestTimes()); }},
    {"AddIgnoredFilesToLog", 9,
     [](const TKeepFileItem& j) { return Text(j.AddIgnoredFilesToLog()); }},
    {"AddIncludedFilesToLog", 9,
     [](const TKeepFileItem& j) { return Text(j.AddIncludedFilesToLog()); }},
    {"AddNotIncludedFilesToLog", 9,
     [](const TKeepFileItem& j) { return Text(j.AddNotIncludedFilesToLog()); }},
};

// Every field away from its default; lists with commas, blanks and quotes.
std::unique_ptr<RunnableItem> FullJob(bool started) {
  // Every field is moved off its default, so a field that a version drops shows up as the default
  // after loading.
  auto job = std::make_unique<RunnableItem>();
  job->SetEnabled(false);
  job->SetSelected(true);
  job->SetShowIgnore(true);
  job->SetStartFolder("/srv/share/Données");
  job->SetDestination("/backup/\"quoted\", old");
  job->SetFileMask(R"(*.old,"with blank.tmp")");
  job->SetDoIt(TKeepFileAction::afReport);
  job->SetKeepDate(-90);
  job->SetFileDate(TFileTimeType::ftLastWriteTime);
  job->SetIgnoreReadOnly(true);
  job->SetIncludeSubFolders(true);
  job->SetDeleteEmptyFolders(true);
  // A value above the int32 maximum, so all 32 bits must survive the write and read.
  job->SetModeCopy(0xDEADBEEF);
  job->SetZiping(true);
  job->SetRecreateEmptyFolders(true);
  job->SetRewriteExists(false);
  job->SetCreateShortcut(true);
  job->SetDeleteBadShortcut(true);
  job->SetCreateShortcutForFolder(true);
  job->SetChangeShortcutToURL(true);
  job->SetShortcutURL("ftp://example.invalid/a b");
  job->SetCreateHelpFile(true);
  job->SetHelpFileName("LISEZMOI.txt");
  // An empty entry and one with quotes and an apostrophe put the comma-text writer and reader to
  // work inside the record.
  job->SetHelpFileText({"Où sont mes fichiers ?", "", R"(Voir "archive", s'il vous plaît)"});
  job->SetPriority(TThreadPriority::tpLower);
  job->SetKeepSubfoldersStructure(false);
  job->SetPurgeIfAllOld(true);
  job->SetLastFreeDiskAlarm(3.25);
  job->Description = "Nightly, \"big\" sweep";
  job->SetDestinationFileNameFormatter("%Y/%M/%N");
  job->SetTouchSourceFiles(true);
  job->SetTouchDestFiles(true);
  job->SetTouchSourceTimes(kTouchAllTimes);
  job->SetTouchDestTimes(kTouchCreationTime | kTouchLastAccessTime);
  job->SetAddIgnoredFilesToLog(true);
  job->SetAddIncludedFilesToLog(true);
  job->SetAddNotIncludedFilesToLog(true);
  // The leading blank and the empty entry survive only where the include list itself is stored;
  // older versions rebuild the list from FileMask.
  job->SetIncludeFileList({"*.txt", R"(a,b "c".log)", " lead", ""});
  job->SetIgnoredFileList({"/srv/share/keep/", "x y"});
  job->SetIgnoredEmptyFoldersList({"/srv/share/empty one/", "/srv/share/other/"});
  TScheduler& schedule = job->Scheduler();
  schedule.SetWeek(dwTuesday | dwSaturday);
  schedule.SetMode(TScheduler::kEveryMinutes);
  schedule.SetTime("07:30:15");
  schedule.SetHours(2);
  schedule.SetMinutes(45);
  schedule.SetChekedTimeToday(true);
  // SetStartedState is reachable only through RunnableItem, which lifts it into the public
  // interface.
  if (started) job->SetStartedState(true);
  return job;
}

std::string WrittenList(const std::vector<const TKeepFileItem*>& jobs, std::int32_t version) {
  std::string bytes;
  ByteWriter out(bytes);
  std::string error;
  // A failed write is reported with its message but still returns the bytes, so the caller sees
  // what was produced.
  EXPECT_TRUE(WriteJobList(out, jobs, version, &error)) << error;
  return bytes;
}

// The size of one record written alone at the given version, used to find where each record starts
// in a written list.
std::size_t RecordSize(const TKeepFileItem& job, std::int32_t version) {
  std::string bytes;
  ByteWriter out(bytes);
  SaveKeepFileItem(out, job, version);
  return bytes.size();
}

// What a version keeps of the job's include list and description.
List ExpectedInclude(const TKeepFileItem& job, std::int32_t version) {
  // Below version 9 the list comes from FileMask. For the full job, *.old,"with blank.tmp" gives
  // two entries; an empty result becomes {"*.*"}.
  List include = version >= 9 ? job.IncludeFileList() : FromCommaText(job.FileMask());
  return include.empty() ? List{"*.*"} : include;
}
std::string ExpectedDescription(const TKeepFileItem& job, std::int32_t version) {
  // Descriptions are stored from version 7 on, and an empty one loads as the placeholder.
  return version >= 7 && !job.Description.empty() ? job.Description : kNoDescription;
}

class JobListRoundTrip : public ::testing::Test {
 protected:
  // Defaults that come from the clock (a new schedule's last run) stay the same.
  void SetUp() override {
    // A fixed local time makes every clock-derived default the same on each run; TearDown clears
    // the clock again after each test.
    SetLocal(clock_, {2026, 6, 3, 10, 0, 0, 0, 0});
    SetClock(&clock_);
  }
  void TearDown() override { SetClock(nullptr); }

  ManualClock clock_;
};

// Writes a full job and a plain one at every version and reads them back. kNewestJobListVersion
// writes "2.14" and reads as record version 9.
TEST_F(JobListRoundTrip, EveryVersionKeepsTheFieldsItHasAndDefaultsTheRest) {
  const auto full = FullJob(/*started=*/true);
  TKeepFileItem plain;
  plain.SetStartFolder("/plain");
  const TKeepFileItem defaults;
  const struct {
    std::int32_t version;
    const char* text;
    std::int32_t record_version;
  } versions[] = {{1, "2.02", 1}, {2, "2.04", 2},
                  {3, "2.05", 3}, {4, "2.06", 4},
                  {5, "2.08", 5}, {6, "2.09", 6},
                  {7, "2.10", 7}, {8, "2.11", 8},
                  {9, "2.14", 9}, {kNewestJobListVersion, "2.14", 9}};
  for (const auto& v : versions) {
    SCOPED_TRACE(v.text);
    const std::string bytes = WrittenList({full.get(), &plain}, v.version);
    // The version text sits right after the 22-byte header text.
    EXPECT_EQ(bytes.substr(22, 4), v.text);
    const JobListLoad load = LoadJobList(bytes);
    EXPECT_EQ(load.version, v.record_version);
    EXPECT_EQ(load.error + load.damage, "");
    ASSERT_EQ(load.jobs.size(), 2u);
    const TKeepFileItem& job = *load.jobs[0].item;
    for (const Field& field : kFields) {
      // Fields newer than the record version must equal a default-constructed job's, and older
      // ones the full job's.
      const TKeepFileItem& expected = v.record_version >= field.since ? *full : defaults;
      EXPECT_EQ(field.text(job), field.text(expected)) << field.name;
    }
    EXPECT_EQ(job.IncludeFileList(), ExpectedInclude(*full, v.record_version));
    EXPECT_EQ(job.IncludeFileListRegExp().size(), job.IncludeFileList().size());
    EXPECT_EQ(job.Description, ExpectedDescription(*full, v.record_version));
    EXPECT_TRUE(load.jobs[0].was_started);
    EXPECT_FALSE(load.jobs[1].was_started);
    EXPECT_EQ(load.jobs[1].item->StartFolder(), "/plain");
    // The list is exactly the two records plus the 30 header and count bytes, so the writer adds
    // nothing between records.
    EXPECT_EQ(RecordSize(*full, v.version) + RecordSize(plain, v.version) + kHeaderAndCount,
              bytes.size());
  }
}

TEST_F(JobListRoundTrip, MinimumRecordSizeIsARecordWithEveryStringEmpty) {
  TKeepFileItem bare;
  // Strings whose defaults are not empty are cleared too, so every string field costs only its
  // length prefix.
  bare.SetDestination("");
  bare.SetFileMask("");
  bare.SetShortcutURL("");
  bare.SetHelpFileName("");
  bare.SetHelpFileText({});
  for (std::int32_t version = 1; version <= 9; ++version) {
    EXPECT_EQ(RecordSize(bare, version), MinimumRecordSize(version)) << version;
  }
}

TEST_F(JobListRoundTrip, VersionTable) {
  for (std::int32_t version = 1; version <= 9; ++version) {
    const auto text = JobListVersionText(version);
    ASSERT_TRUE(text) << version;
    EXPECT_EQ(JobListRecordVersion(*text), version);
  }
  EXPECT_EQ(JobListVersionText(kNewestJobListVersion), "2.14");
  // kNewestJobListVersion - 1 is unknown as well, so the newest number is not simply one past a
  // table entry. Each unknown version makes WriteJobList fail with a message and write no bytes.
  for (const std::int32_t unknown : {0, -1, 10, kNewestJobListVersion - 1}) {
    EXPECT_FALSE(JobListVersionText(unknown)) << unknown;
    std::string bytes;
    ByteWriter out(bytes);
    std::string error;
    EXPECT_FALSE(WriteJobList(out, {}, unknown, &error));
    EXPECT_EQ(error, "Unknown version of file: " + std::to_string(unknown));
    EXPECT_EQ(bytes, "");
  }
  // The text must match a table entry exactly: a trailing blank, a cut text or an empty one is
  // rejected.
  for (const char* unknown : {"2.03", "2.12", "2.1", "", "2.14 "}) {
    EXPECT_FALSE(JobListRecordVersion(unknown)) << unknown;
  }
}

// Every field of a cut job is what the record held or the default; the jobs before it are whole.
void ExpectCutJob(const LoadedJob& cut, const TKeepFileItem& original, std::int32_t version) {
  const TKeepFileItem defaults;
  EXPECT_FALSE(cut.complete);
  EXPECT_FALSE(cut.was_started);
  // A field may hold the original's value or the default, nothing else; this is how a half-read
  // record shows which fields it reached.
  for (const Field& field : kFields) {
    const std::string value = field.text(*cut.item);
    if (value != field.text(original)) {
      EXPECT_EQ(value, field.text(defaults)) << field.name;
    }
  }
  const List include = cut.item->IncludeFileList();
  if (include != ExpectedInclude(original, version)) {
    // An include list not yet read falls back to {"*.*"}.
    EXPECT_EQ(include, List{"*.*"});
  }
  if (cut.item->Description != ExpectedDescription(original, version)) {
    EXPECT_EQ(cut.item->Description, kNoDescription);
  }
}

TEST_F(JobListRoundTrip, ARecordCutAtEveryOffsetKeepsTheEarlierJobsAndReportsTheDamage) {
  const auto first = FullJob(false);
  const auto second = FullJob(true);
  second->SetStartedState(false);
  second->SetStartFolder("/second");
  second->SetStartedState(true);
  // Each cut runs against an older layout and the newest one.
  for (const std::int32_t version : {3, 9}) {
    SCOPED_TRACE(version);
    const std::string bytes = WrittenList({first.get(), second.get()}, version);
    const std::size_t second_starts = kHeaderAndCount + RecordSize(*first, version);
    // Lengths run from the second record's first byte to one short of the end. At exactly that
    // first byte only the first job loads; one byte more adds the partial second job.
    for (std::size_t length = second_starts; length < bytes.size(); ++length) {
      const JobListLoad load = LoadJobList(std::string_view(bytes).substr(0, length), "f");
      ASSERT_EQ(load.version, version) << length;
      EXPECT_EQ(load.error, "");
      EXPECT_EQ(load.damage.rfind("Damaged data in file:\rf\rjob 2 of 2: ", 0), 0u) << length;
      ASSERT_EQ(load.jobs.size(), length == second_starts ? 1u : 2u) << length;
      EXPECT_TRUE(load.jobs[0].complete);
      EXPECT_EQ(load.jobs[0].item->Description, ExpectedDescription(*first, version));
      // The schedule is the last field of a record, so matching it shows the first record was read
      // to its end.
      EXPECT_EQ(Text(load.jobs[0].item->Scheduler()), Text(first->Scheduler()));
      if (load.jobs.size() == 2) ExpectCutJob(load.jobs[1], *second, version);
    }
  }
}

TEST_F(JobListRoundTrip, AnOnlyRecordCutAtEveryOffsetIsKeptAsFarAsItGoes) {
  const auto only = FullJob(true);
  const std::string bytes = WrittenList({only.get()}, 9);
  for (std::size_t length = kHeaderAndCount; length < bytes.size(); ++length) {
    const JobListLoad load = LoadJobList(std::string_view(bytes).substr(0, length));
    ASSERT_EQ(load.version, 9) << length;
    EXPECT_NE(load.damage, "") << length;
    // At exactly the header and count no job loads; every longer cut gives the one partial job,
    // still with damage.
    ASSERT_EQ(load.jobs.size(), length == kHeaderAndCount ? 0u : 1u) << length;
    if (!load.jobs.empty()) ExpectCutJob(load.jobs[0], *only, 9);
  }
}

}  // namespace
}  // namespace bramble
