/*
 * Drives one bramblectl call. Global options are read up to the first word not starting with '-';
 * that word selects a table entry, and the remaining words become the command's CliArgs. Help is
 * answered before anything is loaded, and kNone commands run at once. Every other command gets the
 * service's settings, an event loop wired with the program hooks and, unless it is kSettings, the
 * job list, all living on RunWithSettings' stack. Any CliError thrown on that path becomes one
 * stderr line plus its exit code.
 */
#include "cli/cli_program.h"

#include <unistd.h>

#include <optional>

#include "cli/cli_commands.h"
#include "cli/cli_error.h"
#include "cli/cli_job_list.h"
#include "core/control/event_loop.h"
#include "core/program/program_names.h"
#include "core/program/program_wiring.h"
#include "core/settings/settings_store.h"
#include "platform/service/service_running_mark.h"

namespace bramble {
namespace {

struct GlobalOptions {
  std::optional<std::string> settings;
  std::optional<std::string> jobs;
  bool force = false;
  bool help = false;
};

void ProgramHelp(std::ostream& out) {
  out << "Usage: bramblectl [--settings FILE] [--jobs FILE] [--force] COMMAND ...\n"
         "  --settings FILE  the settings file (default: $BRAMBLE_SETTINGS or the installed one)\n"
         "  --jobs FILE      the job-list file (default: KeepData of the settings)\n"
         "  --force          change jobs even while the service runs\n"
         "Commands (bramblectl COMMAND --help for one):\n";
  for (const CliCommand& command : CliCommands()) {
    out << "  " << command.name << ' ' << command.usage << '\n';
  }
  out << "Jobs are numbered from 1 as list shows them. Exit codes: 0 done, 1 no (mask, format)\n"
         "or some file failed (run, restore, report-action), 2 bad command, value or file,\n"
         "3 the service runs.\n";
}

void CommandHelp(std::ostream& out, const CliCommand& command) {
  out << "Usage: bramblectl " << command.name << ' ' << command.usage << '\n'
      << command.help << '\n';
}

// The options before the command; `next` is left at the command's name.
GlobalOptions ReadGlobalOptions(const std::vector<std::string>& args, std::size_t& next) {
  GlobalOptions options;
  // The loop stops at the first word without a leading '-', so a command name can never start with
  // '-'. A lone "-" lands in the unknown-option branch.
  for (; next < args.size() && args[next].starts_with("-"); ++next) {
    const std::string& option = args[next];
    if (option == "--force") {
      options.force = true;
    } else if (option == "--help" || option == "-h") {
      options.help = true;
    } else if (option == "--settings" || option == "--jobs") {
      if (next + 1 >= args.size()) throw CliError(option + " needs a file");
      (option == "--jobs" ? options.jobs : options.settings) = args[++next];
    } else {
      throw CliError("unknown option " + option + " (see bramblectl --help)");
    }
  }
  return options;
}

const CliCommand& FindCommand(const std::string& name) {
  for (const CliCommand& command : CliCommands()) {
    if (command.name == name) return command;
  }
  throw CliError("unknown command \"" + name + "\" (see bramblectl --help)");
}

// The service writes its own job list when it stops; a change made meanwhile would be lost.
void RefuseWhileServiceRuns() {
  // Any mark state other than kNone counts as a running service.
  if (ReadServiceMark(kServiceName).state == ServiceMark::State::kNone) return;
  throw CliError(
      "the service is running and would write over the change: stop it first, or use --force",
      kExitServiceRuns);
}

int RunWithSettings(const CliCommand& command, const GlobalOptions& options, CliCall& call) {
  // The service check comes before the settings are read, so a refused change loads nothing at
  // all.
  if (command.use == JobListUse::kChange && !options.force) RefuseWhileServiceRuns();
  SettingsLocation location = SettingsLocation::FromEnvironment();
  if (options.settings) location.path = *options.settings;
  // The service's reading: the job list is the service's, and reading creates no folder.
  SettingsLoad load = StartProgramSettings(ProgramKind::kService, location, {});
  if (!load.error.empty()) throw CliError("settings " + location.path + ": " + load.error);
  EventLoop loop;
  InstallProgramHooks(load.settings, loop);
  // call now points at locals of this function: load, loop and later jobs. These stay valid
  // because command.run finishes before the function returns.
  call.settings = &load.settings;
  call.loop = &loop;
  if (command.use == JobListUse::kSettings) return command.run(call);
  // --jobs overrides KeepData. When --jobs is absent and KeepData is empty, the call fails rather
  // than falling back to a default.
  const std::string path = options.jobs ? *options.jobs : load.settings.KeepData;
  if (path.empty()) throw CliError("no job-list file: the settings name none (KeepData)");
  // The constructor throws on an unreadable, refused or damaged list, before the events are bound
  // or the command runs.
  CliJobList jobs(loop, load.settings, path);
  BindJobEvents(jobs.Jobs());
  call.jobs = &jobs;
  return command.run(call);
}

}  // namespace

int RunBrambleCtl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  std::istream& in) {
  try {
    std::size_t next = 0;
    const GlobalOptions options = ReadGlobalOptions(args, next);
    if (next >= args.size()) {
      if (!options.help) throw CliError("no command given (see bramblectl --help)");
      ProgramHelp(out);
      return kExitOk;
    }
    const CliCommand& command = FindCommand(args[next]);
    // The command's words begin after its name. For {"--force","set","2","DoIt=afCopy"}, next is
    // 1, so the CliArgs hold {"2","DoIt=afCopy"}.
    CliCall call{CliArgs({args.begin() + static_cast<std::ptrdiff_t>(next) + 1, args.end()}), out,
                 err, in};
    // --help before the command, or anywhere among its words, prints that command's help and skips
    // the settings and the service check.
    if (options.help || call.args.TakeFlag("--help")) {
      CommandHelp(out, command);
      return kExitOk;
    }
    if (command.use == JobListUse::kNone) return command.run(call);
    return RunWithSettings(command, options, call);
  } catch (const CliError& error) {
    // Only CliError is caught here; any other exception leaves RunBrambleCtl.
    err << "bramblectl: " << error.what() << std::endl;
    return error.code();
  }
}

}  // namespace bramble
