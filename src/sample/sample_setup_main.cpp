// Prepares a ready-to-run installation for trying the system out: a settings file and a job list
// with one report job on a sample folder of back-dated files, so that a job log appears within a
// minute of the start. What exists already is left as it is.
//
//   bramble_sample_setup PROGRAM_FOLDER

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "core/jobs/job_list_file.h"
#include "core/jobs/keep_file_item.h"
#include "core/time/date_time.h"
#include "platform/fs/atomic_file.h"

namespace {

namespace fs = std::filesystem;
using namespace bramble;

constexpr int kSampleFiles = 12;
constexpr int kDaysPerSampleFile = 3;  // file i was last written 3*i days ago

bool WriteSettings(const std::string& home) {
  const std::string path = home + "settings.conf";
  if (fs::exists(path)) return true;
  const std::string text = "KeepData=" + home + "KeepFile.dat\n" + "LogPath=" + home + "Logs/\n" +
                           "StatisticPath=" + home + "Statistics/\n" + "Language=" + home +
                           "Language/English.lgn\n" + "LoggingMode=2\n";
  std::string error;
  if (WriteFileAtomically(path, text, 0600, &error)) return true;
  std::cerr << "bramble_sample_setup: " << error << "\n";
  return false;
}

void WriteSampleFiles(const std::string& folder) {
  fs::create_directories(folder);
  const time_t now = ::time(nullptr);
  for (int i = 0; i < kSampleFiles; ++i) {
    const std::string path = folder + "/report-" + std::to_string(i) + ".txt";
    if (fs::exists(path)) continue;
    std::string error;
    WriteFileAtomically(path, "A sample file, " + std::to_string(i * kDaysPerSampleFile) +
                                  " days old.\n", 0644, &error);
    const time_t stamp = now - static_cast<time_t>(i) * kDaysPerSampleFile * 24 * 3600;
    const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
}

bool WriteJobList(const std::string& home, const std::string& sample) {
  const std::string path = home + "KeepFile.dat";
  if (fs::exists(path)) return true;
  TKeepFileItem job;
  job.SetStartFolder(sample);
  job.Description = "Sample: report files older than a week";
  job.SetDoIt(TKeepFileAction::afReport);
  job.SetFileDate(TFileTimeType::ftLastWriteTime);
  job.SetKeepDate(7);
  job.SetAddIncludedFilesToLog(true);
  job.SetEnabled(true);
  TScheduler& schedule = job.Scheduler();
  schedule.SetMode(TScheduler::kEveryMinutes);
  schedule.SetHours(0);
  schedule.SetMinutes(10);
  schedule.SetOldTime(EncodeDateTime(LocalNowFields()) - 1.0);  // due at the first check
  std::string error;
  if (SaveJobListFile(path, {&job}, &error)) return true;
  std::cerr << "bramble_sample_setup: " << error << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] != '/') {
    std::cerr << "usage: bramble_sample_setup /absolute/program/folder\n";
    return 2;
  }
  std::string home = argv[1];
  if (!home.ends_with('/')) home += '/';
  fs::create_directories(home);
  const std::string sample = home + "sample";
  WriteSampleFiles(sample);
  return WriteSettings(home) && WriteJobList(home, sample) ? 0 : 1;
}
