// Writes the seed corpus of every fuzz target with the project's own writers:
//   bramble_fuzz_seeds FOLDER   ->   FOLDER/<target>/<seed>
// Seeds are small valid inputs; the fuzzers mutate them into everything else.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/jobs_document.h"
#include "core/actions/ini_text.h"
#include "core/actions/internet_shortcut.h"
#include "core/io/byte_stream.h"
#include "core/jobs/job_list_file.h"
#include "core/jobs/keep_file_record.h"
#include "core/logs/file_logger.h"
#include "core/logs/log_record.h"
#include "core/logs/logger_settings.h"
#include "core/naming/archivator_list.h"
#include "core/notify/email_contact_list.h"
#include "core/notify/event_list.h"
#include "core/settings/settings_store.h"
#include "core/stats/statistic_file.h"
#include "core/text/codec.h"
#include "core/text/language.h"
#include "platform/fs/atomic_file.h"
#include "platform/service/registration_file.h"
#include "platform/service/systemd_unit_file.h"

namespace bramble {
namespace {

namespace fs = std::filesystem;

// Root of the corpus: each seed goes to root/target/name, with one subfolder per fuzz target,
// named after that target.
class SeedFolder {
 public:
  explicit SeedFolder(fs::path root) : root_(std::move(root)) {}

  // Creates the target's folder on demand and overwrites a seed of the same name, so running the
  // tool twice over one folder gives the same files. A failed open or write throws, and main
  // reports that with exit status 1.
  void Write(const std::string& target, const std::string& name, std::string_view bytes) const {
    const fs::path folder = root_ / target;
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + (folder / name).string());
  }
  // A scratch file for writers that only write to a path.
  fs::path Scratch(const std::string& name) const { return root_ / ".scratch" / name; }

 private:
  fs::path root_;
};

// Reads back what a path-only writer produced so it can be stored as a seed; a failed read throws
// instead of leaving an empty seed.
std::string ReadBack(const fs::path& path) {
  std::string bytes;
  if (!ReadWholeFile(path.string(), bytes))
    throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

// Two jobs for the writers: the first sets folder, destination, masks, keep days, include and
// ignore lists and a description. The second keeps its defaults except a start folder with bytes
// outside ASCII and the disabled flag. The unique_ptrs own the jobs, and callers build a vector of
// raw pointers as a view.
std::vector<std::unique_ptr<TKeepFileItem>> SampleJobs() {
  std::vector<std::unique_ptr<TKeepFileItem>> jobs;
  jobs.push_back(std::make_unique<TKeepFileItem>());
  jobs.back()->SetStartFolder("/srv/logs/");
  jobs.back()->SetDestination("/archive/");
  jobs.back()->SetFileMask("*.log,*.gz");
  jobs.back()->SetKeepDate(30);
  jobs.back()->SetIncludeFileList({"*.log", "app-??.gz"});
  jobs.back()->SetIgnoredFileList({"keep/"});
  jobs.back()->Description = "Old logs";
  jobs.push_back(std::make_unique<TKeepFileItem>());
  jobs.back()->SetStartFolder("/home/user/tmp \xc3\xa4/");
  jobs.back()->SetEnabled(false);
  return jobs;
}

void JobListSeeds(const SeedFolder& seeds) {
  const auto jobs = SampleJobs();
  std::vector<const TKeepFileItem*> view;
  for (const auto& job : jobs) view.push_back(job.get());
  // One seed per version from 1 to kNewestRecordVersion; a version whose writer returns false is
  // skipped, not reported.
  for (std::int32_t version = 1; version <= kNewestRecordVersion; ++version) {
    std::string bytes;
    ByteWriter writer(bytes);
    if (!WriteJobList(writer, view, version)) continue;
    seeds.Write("job_list_fuzzer", "version-" + std::to_string(version), bytes);
    // Only version 1 also yields the headerless seed, made by cutting off the header text and the
    // four bytes after it; with a 20-byte header text, the first 24 bytes go.
    if (version == 1) {
      // The headerless form is the oldest records behind their count alone.
      const std::size_t header = std::string_view(kJobListHeader).size() + 4;
      seeds.Write("job_list_fuzzer", "headerless", bytes.substr(header));
    }
  }
}

void JobsDocumentSeeds(const SeedFolder& seeds) {
  const auto jobs = SampleJobs();
  std::vector<const TKeepFileItem*> view;
  for (const auto& job : jobs) view.push_back(job.get());
  std::ostringstream out;
  WriteJobsDocument(out, view);
  seeds.Write("jobs_document_fuzzer", "two-jobs.json", out.str());
}

// The job log's writer, on a file of our choosing.
class SeedLogger : public TFileLogger {
 public:
  using TFileLogger::CloseLogFile;
  using TFileLogger::SetFileName;
};

// The same three records are written twice: by the job log's writer into a scratch file for the
// current format, and as each record's Text() ended with CR LF for the old format. One path holds
// a TAB and one a stray high byte, so the line and field splitters meet both.
void LogSeeds(const SeedFolder& seeds) {
  const std::vector<TLogRecord> records{
      MakeLogRecord("Moved", "/srv/logs/app.log", "to file /archive/app.log", "1.5 KB"),
      MakeShortLogRecord("Ignored", "/srv/logs/keep/\tname"),
      MakeLogRecord("Deleted", "/srv/logs/\xff.tmp", "", "12 B"),
  };
  const fs::path path = seeds.Scratch("job.log");
  // The scratch folder must exist before the logger opens its file there.
  fs::create_directories(path.parent_path());
  {
    SeedLogger logger;
    logger.SetFileName(path.string());
    for (const TLogRecord& record : records) logger.AddLog(record);
    // The log file is closed inside the block, before ReadBack reads it, so everything written is
    // in the file.
    logger.CloseLogFile();
  }
  seeds.Write("log_line_fuzzer", "current-format", ReadBack(path));
  std::string old_format;
  for (const TLogRecord& record : records) old_format += record.Text() + "\r\n";
  seeds.Write("log_line_fuzzer", "old-format", old_format);
}

void StatisticSeeds(const SeedFolder& seeds) {
  std::vector<TStatisticRow> rows;
  // Rows for days 1 to 3, where value i of day d is i*d*1000; for day 2, value 3 is 6000.
  for (std::int64_t day = 1; day <= 3; ++day) {
    TStatisticRow row{day, {}};
    for (std::size_t i = 0; i < row.Values.size(); ++i) {
      row.Values[i] = static_cast<std::int64_t>(i) * day * 1000;
    }
    rows.push_back(row);
  }
  // The last value of the last row is set to the largest std::int64_t, the top of the range the
  // statistic writer must handle.
  rows.back().Values.back() = 9223372036854775807;
  seeds.Write("statistic_file_fuzzer", "three-days", StatisticRowsToUtf16Le(rows));
}

void SettingsSeeds(const SeedFolder& seeds) {
  Settings settings;
  settings.KeepData = "/var/lib/bramble-sweeper/KeepFile.dat";
  settings.LogPath = "/var/log/bramble-sweeper/";
  settings.StatisticPath = "/var/lib/bramble-sweeper/stats/";
  settings.LoggingMode = 1;
  // A line feed and a backslash in the password put into the seed whatever form the settings
  // writer gives those characters.
  settings.SMTPPassword = "two\nlines \\ and more";
  const fs::path path = seeds.Scratch("settings.conf");
  std::string error;
  // Saved to the scratch path with the effective user id from geteuid(); a failure throws with the
  // message SaveSettings filled in.
  if (!SaveSettings(settings, {path.string(), geteuid()}, &error)) throw std::runtime_error(error);
  seeds.Write("settings_file_fuzzer", "saved", ReadBack(path));
}

void IniSeeds(const SeedFolder& seeds) {
  // logger.ini is built by setting two keys on an empty text, and the same bytes seed both the
  // logger settings target and the plain INI reader.
  std::string logger_ini = SetIniValue("", "DATETIME", "FORMAT", kDefaultTraceDateFormat);
  logger_ini = SetIniValue(logger_ini, "OUTPUT", "FILE", "/var/log/bramble-sweeper/trace");
  seeds.Write("logger_ini_fuzzer", "logger.ini", logger_ini);
  seeds.Write("ini_reader_fuzzer", "logger.ini", logger_ini);

  std::string url;
  // An own shortcut, marked with kShortcutProgramMark and written with no existing text to merge
  // into.
  InternetShortcutText({"file:///archive/app.log", std::string(kShortcutProgramMark), "app.log"},
                       "", url);
  seeds.Write("ini_reader_fuzzer", "shortcut.url", url);
  seeds.Write("internet_shortcut_fuzzer", "shortcut.url", url);
  // "EXISTING\0VALUE": an own shortcut written over for a name with blanks at its ends.
  std::string with_value = url;
  // The shortcut target splits at the last NUL, and the written shortcut holds none, so this NUL
  // is the split point.
  with_value += '\0';
  with_value += " moved name.txt ";
  seeds.Write("internet_shortcut_fuzzer", "shortcut-and-name", with_value);
}

// Mount points with backslash-octal escapes give the parser escaped names as well as plain ones.
void MountInfoSeeds(const SeedFolder& seeds) {
  // The lines the tests of the drive lookup and the trash use.
  seeds.Write("mountinfo_fuzzer", "mounts",
              "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
              "27 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
              "31 30 8:3 / /home/my\\040disk rw,relatime - ext4 /dev/sda3 rw\n"
              "95 27 0:50 / /media/my\\040disk\\134x rw - tmpfs tmpfs rw\n"
              "32 27 0:40 / /srv rw - tmpfs tmpfs rw");
}

void TextSeeds(const SeedFolder& seeds) {
  // Multi-byte sequences mixed with stray bytes and TAB, CR and LF; the second seed is the same
  // text encoded as UTF-16LE, for the codec target's reading of its input as code units.
  const std::string text = "Folder \xc3\xa4\xe2\x82\xac\xf0\x9f\x8c\xb3 \xff\xfe\t\r\n";
  seeds.Write("codec_fuzzer", "utf8-and-stray-bytes", text);
  seeds.Write("codec_fuzzer", "utf16le", text::Utf8ToUtf16Le(text));

  int written = 0;
  // Takes at most 12 built-in texts, only ones holding a percent sign, so the format seeds look
  // like real format texts of a language file.
  for (int n = 0; n < kLanguageTextCount && written < 12; ++n) {
    const std::string_view builtin = BuiltInText(n);
    if (builtin.find('%') == std::string_view::npos) continue;
    seeds.Write("format_fuzzer", "text-" + std::to_string(n), builtin);
    ++written;
  }
  // One format with every conversion letter, star width and precision, and a literal %%.
  seeds.Write("format_fuzzer", "every-type", "%d %u %x %.3f %n %e %g %s %1:-8.4s %*.*d %%");

  // Two leading bytes, then built-in texts 0 to 39, each followed by CR LF and encoded as
  // UTF-16LE.
  std::string language = "\xFF\xFE";
  for (int n = 0; n < 40; ++n)
    language += text::Utf8ToUtf16Le(std::string(BuiltInText(n)) + "\r\n");
  seeds.Write("language_file_fuzzer", "first-texts", language);
}

void MaskSeeds(const SeedFolder& seeds) {
  // Each seed is MASK, a NUL, then PATH, the form SplitAtNul takes apart in the masks target. The
  // cases cover a suffix mask, ? wildcards, a trailing-slash folder mask, parentheses with |, and
  // a backslash with a bracket range.
  const char* const cases[][2] = {
      {"*.log", "/srv/logs/app.log"}, {"app-??.gz", "/srv/logs/app-01.gz"},
      {"tmp/", "/srv/logs/tmp/"},     {"(old|new)*.txt", "/data/old-report.txt"},
      {"a\\b[0-9]+", "/data/a\\b42"},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string bytes = c[0];
    bytes += '\0';
    bytes += c[1];
    // n is incremented before use, so names run from mask-1 to mask-5.
    seeds.Write("masks_fuzzer", "mask-" + std::to_string(++n), bytes);
  }
}

// An event list from its defaults, a contact list with the sample contact plus one more, and two
// archivers, each list saved by its own writer.
void ListSeeds(const SeedFolder& seeds) {
  TBSWEventList events;
  events.AddDefaults("/opt/bramble-sweeper/");
  seeds.Write("event_list_fuzzer", "defaults", events.SaveToStream());

  TBSWEmailContactList contacts;
  contacts.AddSampleContact();
  contacts.Add("Ops", "ops@example.invalid", "night shift");
  std::string contact_bytes;
  ByteWriter contact_writer(contact_bytes);
  contacts.SaveToStream(contact_writer);
  seeds.Write("email_list_fuzzer", "two-contacts", contact_bytes);

  TArchivatorList archivers;
  archivers.Add("/usr/bin/7z", "7z", "x %1", "a %1 %2", "7-Zip");
  archivers.Add("/usr/bin/zstd", "zst", "-d %1", "%2 -o %1", "zstd");
  std::string archiver_bytes;
  ByteWriter archiver_writer(archiver_bytes);
  archivers.SaveToStream(archiver_writer);
  seeds.Write("archivator_list_fuzzer", "two-archivers", archiver_bytes);
}

// The last formatter uses backslashes and lacks its closing >, so the expander also meets an
// unclosed tag.
void FormatterSeeds(const SeedFolder& seeds) {
  const char* const formatters[] = {
      "/archive/<YY>/<file.name.ext>",
      "<work.folder>old/<file.path><file.name>-<YY><MM><DD>-<hh><mm><ss>.<file.ext>",
      "/backup/<folder.1>/<cut.folder.2>/<file.name.ext>",
      "\\archive\\<USERNAME>\\<file.name.ext",
  };
  int n = 0;
  for (const char* formatter : formatters) {
    seeds.Write("file_name_formatter_fuzzer", "formatter-" + std::to_string(++n), formatter);
  }
}

void ServiceSeeds(const SeedFolder& seeds) {
  // The executable path holds a blank, and one environment value holds a line feed and a percent
  // sign. The registration text and the systemd unit are both seeded from this one registration.
  const ServiceRegistration registration{
      "ServiceBrambleSweeperVer1",
      "Bramble Sweeper Service",
      "/opt/bramble sweeper/bramblesvc",
      {{"BRAMBLE_SETTINGS", "/etc/bramble-sweeper/settings.conf"}, {"LANG", "C.UTF-8\n%x"}}};
  seeds.Write("service_registration_fuzzer", "registration", RegistrationText(registration));
  seeds.Write("service_registration_fuzzer", "unit", SystemdUnitText(registration));
}

}  // namespace
}  // namespace bramble

int main(int argc, char** argv) {
  // Exactly one argument, the corpus folder, is accepted; any other count exits with 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  try {
    const bramble::SeedFolder seeds{std::filesystem::path(argv[1])};
    bramble::JobListSeeds(seeds);
    bramble::JobsDocumentSeeds(seeds);
    bramble::LogSeeds(seeds);
    bramble::StatisticSeeds(seeds);
    bramble::SettingsSeeds(seeds);
    bramble::IniSeeds(seeds);
    bramble::MountInfoSeeds(seeds);
    bramble::TextSeeds(seeds);
    bramble::MaskSeeds(seeds);
    bramble::ListSeeds(seeds);
    bramble::FormatterSeeds(seeds);
    bramble::ServiceSeeds(seeds);
    // .scratch is removed only when every seed group ran without throwing; after an error it is
    // left behind and main exits with 1.
    std::filesystem::remove_all(std::filesystem::path(argv[1]) / ".scratch");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bramble_fuzz_seeds: %s\n", error.what());
    return 1;
  }
  return 0;
}
