// The commands on the jobs of the job list.

#include <charconv>
#include <filesystem>

#include "cli/cli_commands.h"
#include "cli/cli_error.h"
#include "cli/cli_job_list.h"
#include "cli/job_fields.h"
#include "cli/json_text.h"
#include "cli/moment_text.h"
#include "cli/run_moments.h"

namespace bramble {
namespace {

// Upper limit for next --count, which bounds how many moments NextRunMoments is asked for.
constexpr int kMaxCount = 1000;

// Looks the name up in the same field table show prints; an unknown name gives an empty string.
std::string FieldText(const TKeepFileItem& job, std::string_view name) {
  for (const JobField& field : JobFields()) {
    if (field.name == name) return field.print(job);
  }
  return {};
}

std::string StateText(const CliJobList& list, const TKeepFileItem& job) {
  // The checks run in order. A queued job reads as queued even if it is also started. A job saved
  // as running reads as running, though this program never starts it. A job that is neither but
  // still has a thread reads as paused.
  if (job.StartWaiting()) return "queued";
  if (job.Started() || list.SavedRunning(job)) return "running";
  if (job.Thread() != nullptr) return "paused";
  return job.Enabled() ? "idle" : "disabled";
}

void ShowJson(std::ostream& out, const TKeepFileItem& job) {
  out << "{";
  bool first = true;
  for (const JobField& field : JobFields()) {
    // Values come from JobFieldJson, so flags and numbers are bare JSON values and lists are
    // arrays.
    out << (first ? "\n  " : ",\n  ") << JsonString(field.name) << ": " << JobFieldJson(field, job);
    first = false;
  }
  out << "\n}\n";
}

void SetEnabled(CliCall& call, bool enabled) {
  // Exactly(1) rejects extra words and leftover options before the number is looked up; the file
  // is saved straight after the change.
  call.jobs->Job(call.args.Exactly(1)[0]).SetEnabled(enabled);
  call.jobs->Save();
}

}  // namespace

int ListCommand(CliCall& call) {
  call.args.Exactly(0);
  int number = 0;
  for (const auto& job : call.jobs->Jobs().Items()) {
    const auto next = NextRunMoments(job->Scheduler(), 1);
    // Columns are: number from 1, state, action name, keep time, StartFolder, next run. A schedule
    // with no next moment prints MomentText(0).
    call.out << ++number << '\t' << StateText(*call.jobs, *job) << '\t' << FieldText(*job, "DoIt")
             << '\t' << KeepTimeText(job->KeepDate()) << '\t' << job->StartFolder() << '\t'
             << MomentText(next.empty() ? 0 : next[0]) << '\n';
  }
  return kExitOk;
}

int ShowCommand(CliCall& call) {
  const bool json = call.args.TakeFlag("--json");
  const TKeepFileItem& job = call.jobs->Job(call.args.Exactly(1)[0]);
  if (json) {
    ShowJson(call.out, job);
    return kExitOk;
  }
  for (const JobField& field : JobFields()) {
    call.out << field.name << " = " << field.print(job) << '\n';
  }
  return kExitOk;
}

int AddCommand(CliCall& call) {
  const auto& words = call.args.AtLeast(1);
  const std::string& folder = words[0];
  if (folder.empty() || folder.front() != '/') {
    throw CliError("FOLDER must be an absolute path: " + folder);
  }
  // Every value is tried first on a job of its own, so that a bad one changes nothing, not even
  // the folder the new job would create.
  {
    // The trial job is dropped when this block ends. AddKeepFolder is reached only if every
    // assignment passed on it.
    TKeepFileItem trial;
    for (std::size_t i = 1; i < words.size(); ++i) AssignJobField(trial, words[i]);
  }
  TKeepFiles& jobs = call.jobs->Jobs();
  TKeepFileItem& job = jobs.AddKeepFolder(folder);
  for (std::size_t i = 1; i < words.size(); ++i) AssignJobField(job, words[i]);
  call.jobs->Save();
  // Prints the number of jobs in the list after the add.
  call.out << jobs.Items().Count() << '\n';
  return kExitOk;
}

int SetCommand(CliCall& call) {
  const auto& words = call.args.AtLeast(2);
  TKeepFileItem& job = call.jobs->Job(words[0]);
  // Nothing is written unless every value is good.
  for (std::size_t i = 1; i < words.size(); ++i) AssignJobField(job, words[i]);
  // A throw from AssignJobField skips Save. Any earlier assignments then changed only the job held
  // in memory, never the file.
  call.jobs->Save();
  return kExitOk;
}

int RemoveCommand(CliCall& call) {
  // IndexOf checks the number before Delete, so a bad number throws before the list changes.
  call.jobs->Jobs().Items().Delete(call.jobs->IndexOf(call.args.Exactly(1)[0]));
  call.jobs->Save();
  return kExitOk;
}

int EnableCommand(CliCall& call) {
  SetEnabled(call, true);
  return kExitOk;
}

int DisableCommand(CliCall& call) {
  SetEnabled(call, false);
  return kExitOk;
}

int NextCommand(CliCall& call) {
  int count = 1;
  if (const auto text = call.args.TakeValue("--count")) {
    // The text must be wholly consumed and lie in 1..1000, so "0", "1001" and "5x" are refused.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), count);
    if (error != std::errc() || end != text->data() + text->size() || count < 1 ||
        count > kMaxCount) {
      throw CliError("--count must be a number from 1 to " + std::to_string(kMaxCount));
    }
  }
  const TKeepFileItem& job = call.jobs->Job(call.args.Exactly(1)[0]);
  const auto moments = NextRunMoments(job.Scheduler(), count);
  // A schedule with no next moment still prints one line, MomentText(0).
  if (moments.empty()) call.out << MomentText(0) << '\n';
  for (const TDateTime moment : moments) call.out << MomentText(moment) << '\n';
  return kExitOk;
}

}  // namespace bramble
