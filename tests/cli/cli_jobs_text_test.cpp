// bramblectl export and import: the job list as a JSON document and back, checked whole before
// anything changes.

#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/cli_fixture.h"
#include "cli/job_fields.h"
#include "core/program/program_names.h"
#include "core/time/date_time.h"
#include "platform/service/service_running_mark.h"

namespace bramble::testing {
namespace {

// Every field away from a new job's value; `tag` tells the two jobs apart. Texts and lists hold
// bytes that are not UTF-8, quotes, commas, blanks and control characters.
std::unique_ptr<TKeepFileItem> JobWithEveryField(const std::string& folder, const std::string& tag,
                                                 TDateTime old_time) {
  // Starting from a default-built job lets each `!job->X()` below flip a flag away from whatever a
  // new job holds, so no flag can be left at its default.
  auto job = std::make_unique<TKeepFileItem>();
  job->SetEnabled(true);
  job->SetShowIgnore(true);
  job->SetStartFolder(folder);
  // The two trailing bytes are not UTF-8, so the export has to carry them as escapes and the
  // import has to give back the same bytes.
  job->SetDestination("/archive/" + tag + "\xff\xfe");
  job->SetFileMask("*." + tag);
  job->SetDoIt(TKeepFileAction::afMakeArchive);
  // 2147483647 is the largest 32-bit signed value. The refusal test shows 2147483648 rejected for
  // KeepDate, so job "b" sits exactly on the top of the range.
  job->SetKeepDate(tag == "a" ? -120 : 2147483647);
  job->SetFileDate(TFileTimeType::ftLastWriteTime);
  job->SetIgnoreReadOnly(!job->IgnoreReadOnly());
  job->SetIncludeSubFolders(!job->IncludeSubFolders());
  job->SetDeleteEmptyFolders(!job->DeleteEmptyFolders());
  job->SetZiping(!job->Ziping());
  job->SetRecreateEmptyFolders(!job->RecreateEmptyFolders());
  job->SetRewriteExists(!job->RewriteExists());
  job->SetCreateShortcut(!job->CreateShortcut());
  job->SetDeleteBadShortcut(!job->DeleteBadShortcut());
  job->SetCreateShortcutForFolder(!job->CreateShortcutForFolder());
  job->SetChangeShortcutToURL(!job->ChangeShortcutToURL());
  job->SetCreateHelpFile(!job->CreateHelpFile());
  // The quote and the backslash must be escaped in the JSON text. A round trip that got the
  // escaping wrong would change the URL.
  job->SetShortcutURL("https://example.invalid/" + tag + "?a=\"1\"&b=\\");
  job->SetHelpFileName("help-" + tag + ".txt");
  // The empty second line must survive as an element of its own. It must not be dropped or merged
  // with a neighbour.
  job->SetHelpFileText({"line one, with a comma", "", "\"quoted\"\ttabbed", "caf\xe9 " + tag});
  job->SetPriority(TThreadPriority::tpTimeCritical);
  job->SetKeepSubfoldersStructure(!job->KeepSubfoldersStructure());
  job->SetPurgeIfAllOld(!job->PurgeIfAllOld());
  // A newline, two bytes that are not UTF-8 and a valid three-byte UTF-8 sequence sit in one
  // value. This checks that both kinds of byte come back.
  job->Description = "two\nlines \xff\x80 \xe2\x82\xac " + tag;
  job->SetDestinationFileNameFormatter("<YY>/<file.name.ext>" + tag);
  job->SetTouchSourceFiles(!job->TouchSourceFiles());
  job->SetTouchDestFiles(!job->TouchDestFiles());
  // 15 is the highest value accepted here: the refusal test rejects 16 for TouchSourceTimes.
  job->SetTouchSourceTimes(15);
  job->SetTouchDestTimes(tag == "a" ? 5 : 10);
  // 0755 is octal. 4294967295 is the largest 32-bit unsigned value, while 18446744073709551615 is
  // refused for this field.
  job->SetModeCopy(tag == "a" ? 0755 : 4294967295u);
  job->SetIncludeFileList({"*.log", "a b.txt", "\xff*"});
  job->SetIgnoredFileList({"keep," + tag});
  job->SetIgnoredEmptyFoldersList({"tmp/", "c a c h e/"});
  job->SetAddIgnoredFilesToLog(!job->AddIgnoredFilesToLog());
  job->SetAddIncludedFilesToLog(!job->AddIncludedFilesToLog());
  job->SetAddNotIncludedFilesToLog(!job->AddNotIncludedFilesToLog());
  // Week 0 for job "a" is what the export check at the nested "Scheduler" object looks for, so it
  // must be written out and not omitted.
  job->Scheduler().SetWeek(tag == "a" ? 0 : 42);
  job->Scheduler().SetMode(TScheduler::kEveryHours);
  // 65535 is the largest 16-bit unsigned value.
  job->Scheduler().SetHours(tag == "a" ? 3 : 65535);
  job->Scheduler().SetMinutes(17);
  // One time without seconds and one with them. The importer refuses "25:00", so these must be
  // accepted as given.
  job->Scheduler().SetTime(tag == "a" ? "06:45" : "23:59:58");
  // The first job gets 0, which other tests show is displayed and exported as "never". The second
  // job gets a real moment.
  job->Scheduler().SetOldTime(old_time);
  job->Scheduler().SetChekedTimeToday(!job->Scheduler().ChekedTimeToday());
  return job;
}

// Wraps a comma-separated run of job objects in the format and version header. Document("") gives
// a document with an empty "jobs" array.
std::string Document(const std::string& jobs) {
  return R"({"format": "bramble-jobs", "version": 1, "jobs": [)" + jobs + "]}";
}

class CliJobsTextTest : public CliFixture {
 protected:
  // Gives a path under the fixture's directory. Imports refuse a relative StartFolder, while these
  // paths are accepted.
  std::string Folder(const std::string& name) const { return dir / name; }

  // A document of one job on `name` with `members` added.
  std::string JobJson(const std::string& name, const std::string& members = "") const {
    // `members` is spliced in as raw JSON text, so callers pass members already escaped. The comma
    // is added only when `members` is non-empty, so JobJson("x") gives just {"StartFolder":
    // "..."}.
    return R"({"StartFolder": ")" + Folder(name) + "\"" + (members.empty() ? "" : ", ") + members +
           "}";
  }

  // A job as add makes it, with the defaults of the program: what import gives the fields a
  // document leaves out.
  std::unique_ptr<TKeepFileItem> AddedJob(const std::string& name) const {
    // A list file of its own keeps the add away from the fixture's job list. It is deleted once
    // loaded, so nothing is left behind for later checks.
    const std::string list = dir / "added.dat";
    const CliResult added = Run({"--jobs", list, "add", Folder(name)});
    EXPECT_EQ(added.exit_code, 0) << added.err;
    JobListLoad load = LoadJobListFile(list);
    std::remove(list.c_str());
    // On a wrong count this returns a default-built job, so the caller can still compare fields
    // and report failures instead of dereferencing nothing.
    if (load.jobs.size() != 1) {
      ADD_FAILURE() << "add made no job";
      return std::make_unique<TKeepFileItem>();
    }
    return std::move(load.jobs[0].item);
  }

  CliResult Import(const std::string& document, const Lines& options = {}) const {
    // Every import writes the same "jobs.json". That is the path the refusal tests expect at the
    // start of each error line.
    const std::string file = dir.WriteFile("jobs.json", document);
    Lines args{"import", file};
    // Options go after the file argument, e.g. {"import", file, "--merge"}.
    args.insert(args.end(), options.begin(), options.end());
    return Run(args);
  }
};

TEST_F(CliJobsTextTest, ExportThenImportGivesBackEveryFieldAndByte) {
  auto first = JobWithEveryField(Folder("caf\xff"), "a", 0);
  auto second = JobWithEveryField(Folder("second"), "b", At(2031, 5, 6, 7, 8, 9));
  const auto fresh = AddedJob("fresh");
  // Import gives every field left out of a document the value a new job has. A field still at that
  // value would therefore come back equal even if export dropped it. Requiring every field of both
  // jobs to differ from a fresh one makes the round trip prove something.
  for (const JobField& field : JobFields()) {
    EXPECT_NE(field.print(*first), field.print(*fresh)) << field.name << " is left at its default";
    EXPECT_NE(field.print(*second), field.print(*fresh)) << field.name << " is left at its default";
  }
  WriteJobs({first.get(), second.get()});
  const CliResult exported = Run({"export"});
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  EXPECT_NE(exported.out.find("\"StartFolder\": \"" + Folder("caf") + "\\udcff\""),
            std::string::npos)
      << exported.out;
  // The schedule is a nested object indented eight spaces, and its Week 0 is written out, not left
  // out. No flat "Scheduler." key may appear.
  EXPECT_NE(exported.out.find("\"Scheduler\": {\n        \"Week\": 0,"), std::string::npos);
  EXPECT_EQ(exported.out.find("Scheduler."), std::string::npos);

  // Into a list holding another job, which the import replaces.
  auto other = Job(Folder("other"));
  WriteJobs({other.get()});
  const CliResult imported = Run({"import", dir.WriteFile("jobs.json", exported.out)});
  ASSERT_EQ(imported.exit_code, 0) << imported.err;

  const JobListLoad load = ReadJobs();
  ASSERT_EQ(load.jobs.size(), 2u);
  const TKeepFileItem* written[] = {first.get(), second.get()};
  for (std::size_t i = 0; i < 2; ++i) {
    const TKeepFileItem& read = *load.jobs[i].item;
    // Each job read back is compared field by field, by printed form, with the one written at the
    // same position. This also checks that the import keeps the document's order.
    for (const JobField& field : JobFields()) {
      EXPECT_EQ(field.print(read), field.print(*written[i]))
          << "job " << i + 1 << " " << field.name;
    }
    // These three values are also compared as raw values, apart from their printed form.
    EXPECT_EQ(read.Description, written[i]->Description);
    EXPECT_EQ(read.HelpFileText(), written[i]->HelpFileText());
    EXPECT_EQ(read.Scheduler().OldTime(), written[i]->Scheduler().OldTime());
  }
  EXPECT_EQ(load.jobs[0].item->StartFolder(), Folder("caf\xff"));
  // Exporting the imported list again gives the identical text, so export is deterministic and
  // loses nothing on this path.
  EXPECT_EQ(Run({"export"}).out, exported.out);
}

// A field left out takes a new job's value, which must itself come back unchanged: the time of
// day is "now", to the millisecond, until it is stored.
TEST_F(CliJobsTextTest, AJobOfOnlyItsFolderExportsAndImportsAlike) {
  ASSERT_EQ(Import(Document(JobJson("bare"))).exit_code, 0);
  const CliResult exported = Run({"export"});
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  // The job is replaced by its own export. If a default such as the time of day were taken again
  // at this import, the second export would differ from the first.
  ASSERT_EQ(Import(exported.out).exit_code, 0);
  EXPECT_EQ(Run({"export"}).out, exported.out);
}

// Escapes a standard writer makes read as it means them, next to the lone escapes of bytes.
TEST_F(CliJobsTextTest, ImportReadsEveryEscapeOfAString) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"(caf\udcff)", "caf\xff"},
      {R"(\udc80\udcFF\uDCA0)", "\x80\xff\xa0"},
      {R"(\ud83d\udc80)", "\xf0\x9f\x92\x80"},  // a real pair, not a byte
      {R"(\u00ff)", "\xc3\xbf"},
      {R"(a\u0000b)", std::string("a\0b", 3)},
      {R"(\\udcff)", "\\udcff"},
      {"\\\\\\udcff", "\\\xff"},
      {R"(\"\/\t)", "\"/\t"},
  };
  // Each case imports a fresh one-job document, which replaces the list, so exactly one job is
  // read back every time.
  for (const auto& [escaped, bytes] : cases) {
    SCOPED_TRACE(escaped);
    const CliResult result =
        Import(Document(JobJson("work", R"("Description": ")" + escaped + "\"")));
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const JobListLoad load = ReadJobs();
    ASSERT_EQ(load.jobs.size(), 1u);
    EXPECT_EQ(load.jobs[0].item->Description, bytes);
  }
}

TEST_F(CliJobsTextTest, ABadFileIsRefusedWholeAndChangesNothing) {
  auto job = Job(Folder("kept"));
  WriteJobs({job.get()});
  // The raw bytes of the list before any import. Every refused case must leave them identical,
  // proving the whole document is checked before anything is written.
  const std::string before = JobListBytes();
  const std::string good = JobJson("a");
  // Errors inside a job name its position counted from 1 and, once known, its StartFolder, e.g.
  // "job 2 (/…/b): ".
  const std::string b = "job 2 (" + Folder("b") + "): ";
  struct Case {
    std::string name;
    std::string document;
    std::string message;  // in the error line
  };
  // Most cases put a valid job first and the bad one second. The refusal of the good job too shows
  // the check covers the whole document.
  const std::vector<Case> cases = {
      {"not JSON", "KeepDate=1", "not JSON"},
      {"cut short", Document(good).substr(0, 40), "not JSON"},
      {"empty", "", "not JSON"},
      {"a lone surrogate that is no byte", Document(JobJson("a", R"("Description": "\udc00")")),
       "not JSON"},
      {"a number beyond any value", Document(JobJson("a", R"("KeepDate": 5E500)")), "not JSON"},
      {"not an object", "[]", "not an object"},
      {"another format", R"({"format": "other", "version": 1, "jobs": []})", "\"format\""},
      {"no format", R"({"version": 1, "jobs": []})", "\"format\""},
      {"a newer version", R"({"format": "bramble-jobs", "version": 2, "jobs": []})", "version 2"},
      {"version as text", R"({"format": "bramble-jobs", "version": "1", "jobs": []})",
       "version \"1\""},
      {"unknown member", R"({"format": "bramble-jobs", "version": 1, "jobs": [], "x": 1})",
       "\"x\""},
      {"jobs not a list", R"({"format": "bramble-jobs", "version": 1, "jobs": {}})", "\"jobs\""},
      {"a job not an object", Document(good + ", 7"), "job 2: not an object"},
      {"unknown field", Document(good + ", " + JobJson("b", R"("Bogus": 1)")),
       b + "unknown field \"Bogus\""},
      {"flat schedule field", Document(good + ", " + JobJson("b", R"("Scheduler.Week": 1)")),
       b + "unknown field \"Scheduler.Week\""},
      {"unknown schedule field",
       Document(good + ", " + JobJson("b", R"("Scheduler": {"Weak": 1})")),
       b + "unknown field \"Scheduler.Weak\""},
      {"number as text", Document(good + ", " + JobJson("b", R"("KeepDate": "3")")),
       b + "KeepDate must be a whole number"},
      {"fraction", Document(good + ", " + JobJson("b", R"("KeepDate": 1.5)")),
       b + "KeepDate must be a whole number"},
      {"flag as number", Document(good + ", " + JobJson("b", R"("Enabled": 1)")),
       b + "Enabled must be true or false"},
      {"null", Document(good + ", " + JobJson("b", R"("FileMask": null)")),
       b + "FileMask must be a string"},
      {"list as text", Document(good + ", " + JobJson("b", R"("IncludeFileList": "*.log")")),
       b + "IncludeFileList must be an array"},
      {"list of numbers", Document(good + ", " + JobJson("b", R"("IgnoredFileList": [1])")),
       b + "IgnoredFileList must be an array"},
      {"schedule not an object", Document(good + ", " + JobJson("b", R"("Scheduler": 5)")),
       b + "Scheduler must be an object"},
      {"out of range", Document(good + ", " + JobJson("b", R"("TouchSourceTimes": 16)")),
       b + "bad value \"16\" for TouchSourceTimes"},
      {"too big for the field", Document(good + ", " + JobJson("b", R"("KeepDate": 2147483648)")),
       b + "bad value \"2147483648\" for KeepDate"},
      {"too big for any field",
       Document(good + ", " + JobJson("b", R"("ModeCopy": 18446744073709551615)")),
       b + "bad value \"18446744073709551615\" for ModeCopy"},
      {"schedule out of range", Document(good + ", " + JobJson("b", R"("Scheduler": {"Mode": 3})")),
       b + "bad value \"3\" for Scheduler.Mode"},
      {"bad time", Document(good + ", " + JobJson("b", R"("Scheduler": {"Time": "25:00"})")),
       b + "bad value \"25:00\" for Scheduler.Time"},
      {"bad enumeration", Document(good + ", " + JobJson("b", R"("DoIt": "afFoo")")),
       b + "bad value \"afFoo\" for DoIt"},
      {"enumeration by number", Document(good + ", " + JobJson("b", R"("Priority": 3)")),
       b + "Priority must be a string"},
      {"relative folder", Document(good + R"(, {"StartFolder": "rel/b"})"),
       "job 2 (rel/b): bad value \"rel/b\" for StartFolder"},
      {"no folder", Document(good + R"(, {"KeepDate": 3})"), "job 2: StartFolder missing"},
      // The line stays one line whatever the value holds.
      {"bad value with a line break",
       Document(good + ", " + JobJson("b", R"("FileDate": "ftNone\nx")")),
       b + "bad value \"ftNone\\nx\" for FileDate"},
  };
  // Every bad document must exit 2 with exactly one stderr line. The line starts with the command
  // and file path and contains the expected message, and the job list stays unchanged.
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.name);
    const CliResult result = Import(bad.document);
    EXPECT_EQ(result.exit_code, 2);
    const Lines lines = SplitLines(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_TRUE(lines[0].starts_with("bramblectl: import " + dir / "jobs.json" + ": ")) << lines[0];
    EXPECT_NE(lines[0].find(bad.message), std::string::npos) << lines[0];
    EXPECT_EQ(JobListBytes(), before);
  }
  // No file argument, a file that does not exist, and "-" for standard input given both --merge
  // and --replace are all refused with exit 2 and leave the list alone.
  for (const Lines& args : {Lines{"import"}, Lines{"import", Folder("missing.json")},
                            Lines{"import", "-", "--merge", "--replace"}}) {
    EXPECT_EQ(Run(args).exit_code, 2) << args.back();
    EXPECT_EQ(JobListBytes(), before);
  }
}

// Hostile documents are refused with one short line, before they can exhaust the stack or the
// terminal.
TEST_F(CliJobsTextTest, AHostileDocumentIsRefusedWithAShortLine) {
  auto job = Job(Folder("kept"));
  WriteJobs({job.get()});
  const std::string before = JobListBytes();
  const auto repeat = [](const std::string& text, std::size_t times) {
    std::string all;
    for (std::size_t i = 0; i < times; ++i) all += text;
    return all;
  };
  // Gives `depth` opening brackets then as many closing ones. At 70000 that is 140000 bytes of
  // nesting with no content.
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  // The header stops where the version's value starts, so a case can put any value there.
  const std::string head = R"({"format": "bramble-jobs", "version": )";
  const std::string long_name(100000, 'n');
  struct Case {
    std::string name;
    std::string document;
    std::string message;
  };
  // Even 50 levels of nesting are refused as "nested". The long-array case is refused for being an
  // array where a version is expected.
  const std::vector<Case> cases = {
      {"a version nested 70,000 deep", head + nested(70000) + R"(, "jobs": []})", "nested"},
      {"a version nested 50 deep", head + nested(50) + R"(, "jobs": []})", "nested"},
      {"a version of a long array", head + "[1" + repeat(",1", 50000) + R"(], "jobs": []})",
       "version array"},
      {"a job nested deep", Document(nested(70000)), "nested"},
      {"a long unknown member", R"({")" + long_name + R"(": 1})", "unknown member \"nnn"},
      {"a long unknown field", Document(JobJson("a", "\"" + long_name + "\": 1")),
       "unknown field \"nnn"},
      {"a long folder with a bad field",
       Document(R"({"StartFolder": "/)" + long_name + R"(", "KeepDate": "x"})"),
       "KeepDate must be"},
      {"a long bad value", Document(JobJson("a", R"("DoIt": ")" + long_name + "\"")), "for DoIt"},
      {"a long bad token", head + "1, \"jobs\": [\"" + std::string(100000, 'x') + "\x01\"]}",
       "not JSON"},
      {"a document beyond the size",
       Document(JobJson("a", R"("Description": ")" + std::string(65 << 20, 'd') + "\"")),
       "bigger than"},
  };
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.name);
    const CliResult result = Import(bad.document);
    EXPECT_EQ(result.exit_code, 2);
    const Lines lines = SplitLines(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err.substr(0, 500);
    // Each error line stays under 512 bytes however long the name or value in the document. The
    // "nnn" checks show that the start of a long name is still quoted.
    EXPECT_LT(lines[0].size(), 512u) << lines[0].substr(0, 500);
    EXPECT_NE(lines[0].find(bad.message), std::string::npos) << lines[0].substr(0, 500);
    EXPECT_EQ(JobListBytes(), before);
  }
}

// The jobs a replacing import removes are gone for good: their folders are not made again.
TEST_F(CliJobsTextTest, ReplacingMakesNoFolderOfTheJobsItRemoves) {
  // The default import and an explicit --replace are run the same way. Each pass writes its own
  // one-job list first.
  for (const Lines& options : {Lines{}, Lines{"--replace"}}) {
    SCOPED_TRACE(options.empty() ? "default" : options[0]);
    auto gone = Job(Folder("gone"));
    WriteJobs({gone.get()});
    // Writing a job to the list does not make its folder. If "gone" exists afterwards, the import
    // made it.
    ASSERT_FALSE(std::filesystem::exists(Folder("gone")));
    const CliResult replaced = Import(Document(JobJson("new")), options);
    ASSERT_EQ(replaced.exit_code, 0) << replaced.err;
    EXPECT_FALSE(std::filesystem::exists(Folder("gone")));
    // The imported job's folder is created by the import.
    EXPECT_TRUE(std::filesystem::exists(Folder("new")));
  }
}

TEST_F(CliJobsTextTest, MergeChangesTheJobsOnTheFilesFoldersAndAppendsTheOthers) {
  auto a = Job(Folder("a"));
  a->Description = "job a";
  auto b = Job(Folder("b"));
  b->Description = "job b";
  b->SetKeepDate(7);
  b->SetEnabled(true);
  // An OldTime of 0 must survive a merge that does not mention it.
  b->Scheduler().SetOldTime(0);  // never ran: shown and exported as "never"
  WriteJobs({a.get(), b.get()});
  // Job "b" matches an existing job by StartFolder and changes two fields. Job "c" matches none
  // and changes only its schedule minutes.
  const std::string document = Document(JobJson("b", R"("KeepDate": 30, "DoIt": "afDelete")") +
                                        ", " + JobJson("c", R"("Scheduler": {"Minutes": 5})"));

  // A merge keeps "a" untouched and updates "b" in place at position 2. It appends "c" as the
  // third job.
  const CliResult merged = Import(document, {"--merge"});
  ASSERT_EQ(merged.exit_code, 0) << merged.err;
  JobListLoad load = ReadJobs();
  ASSERT_EQ(load.jobs.size(), 3u);
  EXPECT_EQ(load.jobs[0].item->Description, "job a");
  const TKeepFileItem& merged_b = *load.jobs[1].item;
  EXPECT_EQ(merged_b.StartFolder(), Folder("b"));
  EXPECT_EQ(merged_b.KeepDate(), 30);
  EXPECT_EQ(merged_b.DoIt(), TKeepFileAction::afDelete);
  EXPECT_EQ(merged_b.Description, "job b") << "a field the file leaves out stays";
  EXPECT_TRUE(merged_b.Enabled());
  EXPECT_EQ(merged_b.Scheduler().OldTime(), 0);
  const TKeepFileItem& c = *load.jobs[2].item;
  EXPECT_EQ(c.StartFolder(), Folder("c"));
  EXPECT_EQ(c.Scheduler().Minutes(), 5);
  // Every field of the appended "c" not given by the document must equal a job made by add. The
  // skipped fields are the creation-time ones and those the document sets.
  const auto fresh = AddedJob("c");
  for (const JobField& field : JobFields()) {
    if (field.name.starts_with("Scheduler.Time") || field.name == "Scheduler.OldTime" ||
        field.name == "StartFolder" || field.name == "Scheduler.Minutes") {
      continue;  // the moment the job was made, and what the file gives
    }
    EXPECT_EQ(field.print(c), field.print(*fresh)) << field.name << " of a new job";
  }

  // The same file replacing: exactly its jobs, the rest of b as a new job has it.
  WriteJobs({a.get(), b.get()});
  // Replacing rebuilds "b" from a new job's values plus the document's two fields. Its Description
  // falls back to a fresh job's and Enabled is false, even though the stored "b" had both set.
  for (const Lines& options : {Lines{}, Lines{"--replace"}}) {
    SCOPED_TRACE(options.empty() ? "default" : options[0]);
    const CliResult replaced = Import(document, options);
    ASSERT_EQ(replaced.exit_code, 0) << replaced.err;
    load = ReadJobs();
    ASSERT_EQ(load.jobs.size(), 2u);
    EXPECT_EQ(load.jobs[0].item->StartFolder(), Folder("b"));
    EXPECT_EQ(load.jobs[0].item->KeepDate(), 30);
    EXPECT_EQ(load.jobs[0].item->Description, fresh->Description);
    EXPECT_FALSE(load.jobs[0].item->Enabled());
    EXPECT_EQ(load.jobs[1].item->StartFolder(), Folder("c"));
  }

  // An empty list of jobs empties the job list.
  ASSERT_EQ(Import(Document("")).exit_code, 0);
  load = ReadJobs();
  EXPECT_GE(load.version, 0);
  EXPECT_TRUE(load.jobs.empty());
}

// A job edited as text in a script: export, replace a line, import from the standard input.
TEST_F(CliJobsTextTest, AnExportEditedAsTextImportsFromStandardInput) {
  auto job = Job(Folder("work"));
  job->Scheduler().SetOldTime(0);
  WriteJobs({job.get()});
  std::string text = Run({"export"}).out;
  // The export of a job made by Job() holds this exact line, and only the number is changed. The
  // ASSERT guards against the format moving.
  const std::string line = "\"KeepDate\": 1,";
  const std::size_t at = text.find(line);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, line.size(), "\"KeepDate\": -90,");

  // "-" makes import read the document from standard input, which Run feeds with `text`.
  const CliResult imported = Run({"import", "-"}, text);
  ASSERT_EQ(imported.exit_code, 0) << imported.err;
  const CliResult show = Run({"show", "1"});
  EXPECT_TRUE(HasLine(show.out, "KeepDate = -90")) << show.out;
  // The unchanged OldTime of 0 still reads as "never" after the round trip.
  EXPECT_TRUE(HasLine(show.out, "Scheduler.OldTime = never")) << show.out;
}

TEST_F(CliJobsTextTest, ImportIsRefusedWhileTheServiceRunsUnlessForced) {
  auto job = Job(Folder("work"));
  WriteJobs({job.get()});
  const std::string before = JobListBytes();
  const std::string file = dir.WriteFile("jobs.json", Document(JobJson("other")));
  std::string error;
  // Makes the mark the service sets while it runs. It stays set for as long as `mark` holds a
  // value, which covers the rest of the test.
  std::optional<ServiceRunningMark> mark = ServiceRunningMark::Announce(kServiceName, &error);
  ASSERT_TRUE(mark) << error;

  const CliResult refused = Run({"import", file});
  // While the service is marked running, import exits 3 and leaves the list's bytes alone.
  EXPECT_EQ(refused.exit_code, 3);
  EXPECT_NE(refused.err.find("service is running"), std::string::npos) << refused.err;
  EXPECT_EQ(JobListBytes(), before);
  EXPECT_EQ(Run({"export"}).exit_code, 0) << "reading is always allowed";

  // --force goes before the command and lets the import through despite the mark.
  const CliResult forced = Run({"--force", "import", file});
  ASSERT_EQ(forced.exit_code, 0) << forced.err;
  ASSERT_EQ(ReadJobs().jobs.size(), 1u);
  EXPECT_EQ(ReadJobs().jobs[0].item->StartFolder(), Folder("other"));
}

TEST_F(CliJobsTextTest, AJobListThatCannotBeReadIsNeitherExportedNorOverwritten) {
  // The count 11 includes the literal's terminating NUL, so the file ends in a zero byte.
  const std::string damaged = std::string("\x01\x02garbage\xff", 11);
  dir.WriteFile("KeepFile.dat", damaged);
  EXPECT_EQ(Run({"export"}).exit_code, 2);
  const CliResult imported = Import(Document(JobJson("work")));
  EXPECT_EQ(imported.exit_code, 2);
  // The refusal names the job list's path, and the damaged bytes stay exactly as they were.
  EXPECT_NE(imported.err.find(job_list), std::string::npos) << imported.err;
  EXPECT_EQ(JobListBytes(), damaged);
}

}  // namespace
}  // namespace bramble::testing
