#pragma once
// The service itself: one job manager running the jobs of the job-list file by their schedules,
// with a one-second timer, while nobody works in the desktop program.

#include <memory>
#include <optional>
#include <string>

#include "core/control/event_loop.h"
#include "core/control/keep_files.h"
#include "core/metrics/job_run_metrics.h"
#include "core/naming/archivator_item.h"
#include "core/notify/program_notify_lists.h"
#include "core/settings/settings.h"
#include "core/settings/settings_store.h"

namespace bramble {

class TServiceBrambleSweeperVer1 {
 public:
  // Service1Create: reads the settings and loads the job list, contacts, events and language;
  // the timer stays off until the service starts.
  TServiceBrambleSweeperVer1(EventLoop& loop, const SettingsLocation& settings_location);
  // Service1Destroy: stops every job and writes the job list.
  ~TServiceBrambleSweeperVer1();
  TServiceBrambleSweeperVer1(const TServiceBrambleSweeperVer1&) = delete;
  TServiceBrambleSweeperVer1& operator=(const TServiceBrambleSweeperVer1&) = delete;

  void Service1Start();
  void Service1Stop();
  void Service1Pause();
  void Service1Continue();
  void Timer1Timer();

  // Lets the job log of every job that is not running delete its old files.
  void ClearOldLogFiles();
  std::string GetLogFileName(const TKeepFileItem& item) const;

  TKeepFiles& KeepFiles() { return *KeepFiles1; }
  const Settings& CurrentSettings() const { return FSettings; }
  // Why the settings or the job-list file were refused (each on its own line), empty when not.
  const std::string& Refusals() const { return FRefusals; }

 private:
  void InitAttributes(const SettingsLocation& settings_location);
  void Refuse(const std::string& line);
  void SetTimer(bool on);
  // The metrics learn of every record; a run's end has the file written once the job is idle.
  void NoteRecordForMetrics(TKeepFileItem& job, const TLogRecord& record);
  // Writes the metrics file when one is set; a failure is traced, never more.
  void WriteMetrics();

  EventLoop& Loop_;
  bool FTimerOn = false;
  MainLoop::TimerId Timer1 = 0;
  std::unique_ptr<TKeepFiles> KeepFiles1;
  std::string StatisticPath;
  int ClearFolderCount = 0;
  std::optional<TArchivatorItem> tmpExternalArchivator;
  Settings FSettings;
  ProgramNotifyLists FNotify;
  std::string FRefusals;
  TJobRunMetrics FRunMetrics;
  std::int64_t FStartTime = 0;
  bool FMetricsDue = false;
  int MetricsTickCount = 0;
};

}  // namespace bramble
