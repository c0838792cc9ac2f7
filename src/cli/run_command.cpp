// Running one job now, in the foreground, the way the service runs it: through the job manager's
// start queue, writing the job's log and statistics and raising its events.

#include <unistd.h>

#include <chrono>
#include <csignal>

#include "cli/cli_commands.h"
#include "cli/cli_error.h"
#include "cli/cli_job_list.h"
#include "cli/field_line.h"
#include "cli/progress_line.h"
#include "core/control/main_loop.h"
#include "core/notify/program_notify_lists.h"
#include "core/notify/send_email.h"
#include "core/program/program_wiring.h"
#include "core/scan/log_record.h"

namespace bramble {
namespace {

constexpr std::chrono::hours kServeSlice{1};
constexpr std::chrono::seconds kMailWaitAtExit{30};

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

// Ctrl-C or a TERM asks the job to stop, as the Stop button does, so that no file is left half
// handled and the log gets its "Thread Stoped." record. A write to a slow reader that the signal
// cuts short goes on (SA_RESTART): a failed write would lose the records after it. A reader that
// has gone shows as a failed write (EPIPE), not as SIGPIPE ending the program mid-run.
class StopOnInterrupt {
 public:
  StopOnInterrupt() {
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &old_int_);
    sigaction(SIGTERM, &action, &old_term_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &old_pipe_);
  }
  ~StopOnInterrupt() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
    sigaction(SIGPIPE, &old_pipe_, nullptr);
  }
  StopOnInterrupt(const StopOnInterrupt&) = delete;
  StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
  struct sigaction old_pipe_ {};
};

// A report run only lists: the switches that would write in the work folder are off for it.
void MakeReportOnly(TKeepFileItem& job) {
  job.SetDoIt(TKeepFileAction::afReport);
  job.SetRecreateEmptyFolders(false);
  job.SetCreateHelpFile(false);
  job.SetDeleteEmptyFolders(false);
  job.SetDeleteBadShortcut(false);
  job.SetTouchSourceFiles(false);
}

// An "Error" record with a message tells of a file or folder that failed. One without a message
// carries the external archiver's own complaint before the file went on unpacked: a warning.
bool TellsOfAFailure(const TLogRecord& record) {
  constexpr std::size_t kAction = 2;
  constexpr std::size_t kMessage = 4;
  return record.Fields.size() > kMessage && record.Fields[kAction] == kRecordError &&
         !record.Fields[kMessage].empty();
}

bool Idle(const TKeepFileItem& job) {
  return !job.Started() && !job.StartWaiting() && job.Thread() == nullptr;
}

}  // namespace

int RunCommand(CliCall& call) {
  const bool report = call.args.TakeFlag("--report");
  TKeepFiles& manager = call.jobs->Jobs();
  const std::string number = call.args.Exactly(1)[0];
  TKeepFileItem& job = call.jobs->Job(number);
  // A run changes nothing of the job: its folder keeps the mark it has.
  manager.SetProgramFolder({});
  if (report) MakeReportOnly(job);
  // Run once, now, whether or not its schedule lets it run; the file keeps the job disabled.
  job.SetEnabled(true);

  PrepareForRuns(*call.settings);
  ProgramNotifyLists notify;
  notify.LoadAndInstall(call.settings->ProgramFolder);

  ProgressLine progress(call.err, STDERR_FILENO);
  int failed = 0;
  bool output_lost = false;
  BindJobEvents(manager, [&](TKeepFileItem& sender, const TLogRecord& record) {
    if (&sender != &job) return;
    if (TellsOfAFailure(record)) ++failed;
    progress.Clear();
    call.out << FieldLine(record.Fields) << '\n';
    // Nobody reads the records any more (a closed pipe): the run ends as a stop ends it.
    if (!call.out) output_lost = true;
  });
  manager.OnScanedFile = [&](TKeepFileItem&, const std::string& text) { progress.Show(text); };

  StopOnInterrupt stop_on_interrupt;
  job.Start();
  bool stop_asked = false;
  while (!Idle(job)) {
    const auto stop_wanted = [&] { return (interrupted || output_lost) && !stop_asked; };
    call.loop->ServeUntil([&] { return Idle(job) || stop_wanted(); }, kServeSlice);
    if (stop_wanted()) {
      stop_asked = true;
      job.Stop();
    }
  }
  // The handlers refer to this frame's locals.
  BindJobEvents(manager);
  manager.OnScanedFile = nullptr;
  progress.Clear();
  call.out.flush();
  WaitForEmailSender(kMailWaitAtExit);
  if (job.RunsElsewhere()) {
    throw CliError("job " + number + " (" + job.StartFolder() +
                       ") is being run by another process (the service, the desktop program or "
                       "another bramblectl); it was not started",
                   kExitRunsElsewhere);
  }
  if (stop_asked) throw CliError("the run was stopped", kExitNo);
  return failed == 0 ? kExitOk : kExitNo;
}

}  // namespace bramble
