#include "service/service_program.h"

#include <iostream>

#include "core/control/event_loop.h"
#include "core/logs/logger.h"
#include "core/notify/send_email.h"
#include "platform/service/service_running_mark.h"
#include "core/program/program_names.h"
#include "core/control/process_main_loop.h"
#include "service/service_module.h"
#include "service/service_signals.h"

namespace bramble {
namespace {

constexpr std::chrono::seconds kMailWaitAtExit{30};

}  // namespace

int RunService() {
  // Announced before the jobs are loaded, so that two services never run the same jobs.
  std::string error;
  const auto running = ServiceRunningMark::Announce(kServiceName, &error);
  if (!running) {
    std::cerr << "bramblesvc: not started: " << error << std::endl;
    TLogger::getInstance().error("bramblesvc: not started: " + error);
    return 1;
  }
  EventLoop loop;
  int code = 0;
  {
    TServiceBrambleSweeperVer1 module(loop, SettingsLocation::FromEnvironment());
    ServiceSignals signals(loop, {.stop =
                                      [&] {
                                        module.Service1Stop();
                                        loop.Quit(0);
                                      },
                                  .pause = [&] { module.Service1Pause(); },
                                  .resume = [&] { module.Service1Continue(); }});
    module.Service1Start();
    code = loop.Run();
  }
  SetMainLoop(nullptr);
  // Mails the last events raised get their chance to go out.
  WaitForEmailSender(kMailWaitAtExit);
  return code;
}

}  // namespace bramble
