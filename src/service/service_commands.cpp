/*
 * Carries out the bramblesvc commands other than running the service. RunServiceCommand matches
 * the lowercased command. The install, uninstall, start and stop commands load the service
 * settings and reach the service manager through a ServiceControl chosen by the ServiceBackend
 * setting. Uninstall first loads the job list to update the folder marks, install may ask the user
 * on the terminal, and the restart command waits for the desktop program's lock. Failures go to
 * standard error and the log.
 */
#include "service/service_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "core/control/event_loop.h"
#include "core/control/keep_files.h"
#include "core/jobs/job_list_file.h"
#include "core/logs/logger.h"
#include "core/settings/settings_store.h"
#include "platform/fs/unique_fd.h"
#include "platform/process/program_folder.h"
#include "platform/service/administrator.h"
#include "platform/service/detached_start.h"
#include "platform/service/named_lock.h"
#include "platform/service/service_control.h"
#include "core/program/program_names.h"

namespace bramble {
namespace {

constexpr int kDeclined = 2;
constexpr std::chrono::minutes kDesktopExitWait{10};

std::unique_ptr<ServiceControl> Control(const Settings& settings) {
  ServiceBackend backend = ServiceBackend::kAuto;
  // Any value other than systemd or standalone leaves the choice to kAuto.
  if (settings.ServiceBackend == "systemd") backend = ServiceBackend::kSystemd;
  if (settings.ServiceBackend == "standalone") backend = ServiceBackend::kStandalone;
  return MakeServiceControl(backend);
}

Settings ServiceSettings() {
  return LoadSettings(ProgramKind::kService, SettingsLocation::FromEnvironment(), {}).settings;
}

// Returns 1, the exit code of a failed command.
int Fail(const std::string& line) {
  std::cerr << "bramblesvc: " << line << std::endl;
  TLogger::getInstance().error("bramblesvc: " + line);
  return 1;
}

// The question a user without administrator rights answers before installing. It is asked on the
// controlling terminal; without one the answer is No.
bool InstallAnyway() {
  UniqueFd tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (tty.get() < 0) return false;
  const std::string question = std::string("You don't have Administrator permissions.\r\n") +
                               "It is recommended to install \"" + kServiceDisplayName +
                               "\" with Administrator permissions.\r\n" +
                               "Do you want to install service with current permissions? [y/N] ";
  // A failed write to the terminal counts as No.
  if (::write(tty.get(), question.data(), question.size()) < 0) return false;
  std::string answer;
  char c = 0;
  while (::read(tty.get(), &c, 1) == 1 && c != '\n') answer += c;
  // Only y, Y, yes or Yes, exactly as typed before the newline, agree; anything else, an empty
  // line or end of input declines.
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

int Install() {
  // Declining exits with 2, unlike the 1 of a failed registration.
  if (!IsAdministrator() && !InstallAnyway()) return kDeclined;
  ServiceRegistration registration;
  registration.name = kServiceName;
  registration.display_name = kServiceDisplayName;
  registration.executable = ExecutableFolder() + "bramblesvc";
  // The service reads the settings file this command was given.
  if (const char* settings = std::getenv("BRAMBLE_SETTINGS"); settings && *settings) {
    registration.environment.emplace_back("BRAMBLE_SETTINGS", settings);
  }
  std::string error;
  if (!Control(ServiceSettings())->Install(registration, &error)) return Fail(error);
  return 0;
}

// The marks of the job folders go first; the jobs are only read, never run or written back.
int Uninstall() {
  const Settings settings = ServiceSettings();
  {
    // The loop and the jobs live only in this block, so they are gone before the registration is
    // removed.
    EventLoop loop;
    TKeepFiles jobs(loop);
    jobs.SetDisabled(true);
    JobListReadOptions trust;
    // As root, the job list is read with uid 0 as its trusted owner.
    if (geteuid() == 0) trust.trusted_owner = 0;
    for (auto& job : LoadJobListFile(settings.KeepData, trust).jobs) {
      jobs.Items().Append(std::move(job.item));
    }
    jobs.SetProgramFolder(settings.ProgramFolder);
    jobs.SetChangeKeepFolderIcon(true);
    jobs.UpdateFoldersIcon(false);
  }
  const auto control = Control(settings);
  // Not being installed counts as success, after the marks were updated all the same.
  if (!control->IsInstalled(kServiceDisplayName)) return 0;
  std::string error;
  if (!control->Uninstall(kServiceName, &error)) return Fail(error);
  return 0;
}

// Waits until the closing desktop program has let go of its single-instance lock, then starts it
// again. Failures are silent: there may be no desktop program at all.
int RestartEditor() {
  // Gives up quietly when the lock is still held after ten minutes.
  if (!NamedLock::WaitUntilFree(kDesktopInstanceLock, kDesktopExitWait)) return 0;
  UniqueFd null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (null.get() < 0) return 0;
  // /dev/null is handed to the detached desktop program; a start that fails is ignored.
  if (const auto pid = StartDetached(ExecutableFolder() + kDesktopProgram, {}, null.get())) {
    CollectExitLater(*pid);
  }
  return 0;
}

}  // namespace

int Usage() {
  std::cout << "Usage: bramblesvc [COMMAND]\n"
               "  (none)          run as the service (the service manager starts it so)\n"
               "  /install        register the service (administrators only)\n"
               "  /uninstall      stop it and remove the registration\n"
               "  /start, /stop   start or stop the registered service\n"
               "  /restarteditor  start the desktop program again once it has closed\n";
  return 0;
}

std::optional<int> RunServiceCommand(const std::string& command) {
  // No command means the caller runs the service itself.
  if (command.empty()) return std::nullopt;
  if (command == "/?" || command == "/help" || command == "-h" || command == "--help") {
    return Usage();
  }
  if (command == "/restarteditor") return RestartEditor();
  if (command == "/install") return Install();
  if (command == "/uninstall") return Uninstall();
  // Start and stop report only success, so their failures get a fixed message.
  if (command == "/start") {
    return Control(ServiceSettings())->Start(kServiceName) ? 0 : Fail("the service did not start");
  }
  if (command == "/stop") {
    return Control(ServiceSettings())->Stop(kServiceName) ? 0 : Fail("the service did not stop");
  }
  // An unknown command exits with 2, not the 1 that Fail returns.
  Fail("unknown command \"" + command + "\" (bramblesvc /? lists the commands)");
  return 2;
}

}  // namespace bramble
