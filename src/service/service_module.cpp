#include "service/service_module.h"

#include <unistd.h>

#include <chrono>
#include <exception>
#include <iostream>

#include "core/logs/keep_log_manager.h"
#include "core/logs/logger.h"
#include "core/metrics/metrics_file.h"
#include "core/naming/external_packing.h"
#include "core/notify/notify_event.h"
#include "core/program/program_wiring.h"
#include "core/scan/log_record.h"
#include "platform/time/clock.h"

namespace bramble {
namespace {

constexpr std::chrono::milliseconds kTimerInterval{1000};
// Old log files are cleaned once an hour of timer ticks.
constexpr int kTicksBetweenCleanups = 3600;
// The metrics file is written once a minute, besides after each run.
constexpr int kTicksBetweenMetrics = 60;

void Trace(const std::string& line) { TLogger::getInstance().debug(line); }

}  // namespace

TServiceBrambleSweeperVer1::TServiceBrambleSweeperVer1(EventLoop& loop,
                                                       const SettingsLocation& settings_location)
    : Loop_(loop), KeepFiles1(std::make_unique<TKeepFiles>(loop)) {
  KeepFiles1->SetStartByTurns(false);
  KeepFiles1->SetStartMaxAtOnce(1);
  KeepFiles1->StartConsiderPriority = true;
  // As root the service takes jobs only from a file no other user can have changed.
  if (geteuid() == 0) KeepFiles1->TrustedOwner = 0;
  KeepFiles1->OnError = [this](const std::string& message) { Refuse(message); };
  FStartTime =
      std::chrono::duration_cast<std::chrono::seconds>(GetClock().Now().time_since_epoch()).count();
  BindJobEvents(*KeepFiles1, [this](TKeepFileItem& job, const TLogRecord& record) {
    Trace("KeepFiles1AddLog() - " + record.Text());
    NoteRecordForMetrics(job, record);
  });
  // A run's end record comes while the job still counts as running; the file waits until the job
  // has become idle, so that the running jobs it shows are right.
  KeepFiles1->OnItemChanged = [this](TKeepFileItem& job) {
    if (FMetricsDue && !job.Started() && KeepFiles1) WriteMetrics();
  };
  ClearFolderCount = 0;
  InitAttributes(settings_location);
}

TServiceBrambleSweeperVer1::~TServiceBrambleSweeperVer1() {
  SetTimer(false);
  KeepFiles1.reset();
}

void TServiceBrambleSweeperVer1::InitAttributes(const SettingsLocation& settings_location) {
  SettingsLoad load = StartProgramSettings(ProgramKind::kService, settings_location, {});
  if (!load.error.empty()) Refuse(load.error);
  FSettings = std::move(load.settings);
  InstallProgramHooks(FSettings, Loop_);
  StatisticPath = FSettings.StatisticPath;
  tmpExternalArchivator = SelectedArchivator(FSettings);
  KeepFiles1->SetStartByTurns(FSettings.StartByTurns);
  KeepFiles1->SetStartMaxAtOnce(FSettings.StartMaxAtOnce);
  // Events and texts are ready before the job list loads: a job saved while it ran starts again
  // at once and raises its start event.
  FNotify.LoadAndInstall(FSettings.ProgramFolder);
  PrepareForRuns(FSettings);
  // The service always marks the job folders; with the program folder set first, the jobs of the
  // list are marked as they load.
  KeepFiles1->SetProgramFolder(FSettings.ProgramFolder);
  KeepFiles1->SetChangeKeepFolderIcon(true);
  KeepFiles1->SetIniFile(FSettings.KeepData);
  ClearOldLogFiles();
}

void TServiceBrambleSweeperVer1::Refuse(const std::string& line) {
  std::string one_line = line;
  for (char& c : one_line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  TLogger::getInstance().error("bramblesvc: " + one_line);
  std::cerr << "bramblesvc: " << one_line << std::endl;
  if (!FRefusals.empty()) FRefusals += '\n';
  FRefusals += one_line;
}

void TServiceBrambleSweeperVer1::SetTimer(bool on) {
  if (on == FTimerOn) return;
  FTimerOn = on;
  if (on) {
    Timer1 = Loop_.StartTimer(kTimerInterval, [this] { Timer1Timer(); });
  } else {
    Loop_.StopTimer(Timer1);
  }
}

void TServiceBrambleSweeperVer1::Service1Start() {
  SetTimer(true);
}

void TServiceBrambleSweeperVer1::Service1Stop() {
  SetTimer(false);
  // Nothing new starts while the running jobs wind down.
  KeepFiles1->SetChecksHeld(true);
  KeepFiles1->ThreadsStop();
}

// A pause holds the job manager's own check as well, so no job starts until the service goes on.
void TServiceBrambleSweeperVer1::Service1Pause() {
  SetTimer(false);
  KeepFiles1->SetChecksHeld(true);
  KeepFiles1->ThreadsPause();
}

void TServiceBrambleSweeperVer1::Service1Continue() {
  SetTimer(true);
  KeepFiles1->SetChecksHeld(false);
  KeepFiles1->ThreadsContinue();
}

void TServiceBrambleSweeperVer1::Timer1Timer() {
  KeepFiles1->CheckTime();
  // A run refused at its start ends without the job ever changing: the tick writes its file.
  if (FMetricsDue || ++MetricsTickCount >= kTicksBetweenMetrics) WriteMetrics();
  if (++ClearFolderCount > kTicksBetweenCleanups) {
    ClearFolderCount = 0;
    ClearOldLogFiles();
  }
}

void TServiceBrambleSweeperVer1::NoteRecordForMetrics(TKeepFileItem& job,
                                                      const TLogRecord& record) {
  // The jobs' last records come while the manager is destroyed, when it is no longer reachable.
  if (!KeepFiles1) return;
  const std::optional<TJobLabels> labels = JobLabelsOf(*KeepFiles1, job);
  if (labels && FRunMetrics.AddRecord(*labels, record)) FMetricsDue = true;
}

void TServiceBrambleSweeperVer1::WriteMetrics() {
  FMetricsDue = false;
  MetricsTickCount = 0;
  if (FSettings.MetricsFile.empty()) return;
  std::string error;
  try {
    if (WriteMetricsFile(FSettings.MetricsFile,
                         TakeMetricsSnapshot(FRunMetrics, *KeepFiles1, FStartTime), &error)) {
      return;
    }
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  Trace("WriteMetrics() - " + FSettings.MetricsFile + ": " + error);
}

void TServiceBrambleSweeperVer1::ClearOldLogFiles() {
  for (const auto& job : KeepFiles1->Items()) {
    if (!job->Started()) TKeepLogManager::Instance().ClearOldLogFiles(job->StartFolder());
  }
}

std::string TServiceBrambleSweeperVer1::GetLogFileName(const TKeepFileItem& item) const {
  return item.GetLogFileName();
}

}  // namespace bramble
