/*
 * Runs the desktop program from start to exit code. The trace switch is read from the settings
 * before the application exists; then the screenshot argument and the single-instance rule can
 * each end the run early. The main window lives in an inner block, so it is destroyed before the
 * Qt main loop is shut down and unregistered.
 */
#include "desktop/desktop_program.h"

#include <QIcon>
#include <QStringList>
#include <clocale>
#include <iostream>

#include "core/control/process_main_loop.h"
#include "core/logs/logger.h"
#include "core/settings/settings_store.h"
#include "desktop/catching_application.h"
#include "desktop/main_form.h"
#include "desktop/qt_main_loop.h"
#include "desktop/screenshots.h"
#include "desktop/single_instance.h"
#include "platform/process/program_folder.h"

namespace bramble {
namespace {

// "--screenshots DIR": the folder, empty when not asked for.
QString ScreenshotFolder(const QStringList& arguments) {
  const qsizetype at = arguments.indexOf("--screenshots");
  // Only the argument right after the switch counts: for {"prog", "--screenshots"} at is 1, 2 < 2
  // fails, and the result is empty.
  return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

}  // namespace

int RunDesktop(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const SettingsLocation location = SettingsLocation::FromEnvironment();
  TLogger::SetTracingEnabled(ReadStartLogger(location) == 1);

  CatchingApplication app(argc, argv);
  QApplication::setApplicationName("Bramble Sweeper");
  QApplication::setWindowIcon(QIcon(":/icons/bramble.svg"));
  // The window may live on in the tray while hidden; the program ends when the window has shut down.
  QApplication::setQuitOnLastWindowClosed(false);
  const QStringList arguments = QApplication::arguments();
  const QString screenshots = ScreenshotFolder(arguments);
  // The switch given without a folder ends the run with exit code 2 before any window exists.
  if (arguments.contains("--screenshots") && screenshots.isEmpty()) {
    std::cerr << "brambleui: --screenshots needs a folder" << std::endl;
    return 2;
  }

  SingleInstance instance;
  // A second start only asks the running one to come forward and then exits with 0.
  if (!instance.TryBecomeFirst()) {
    SingleInstance::AskFirstToFront();
    return 0;
  }

  QtMainLoop loop;
  SetMainLoop(&loop);
  int code = 0;
  {
    TFormContext context;
    context.settings_location = location;
    context.program_folder = ExecutableFolder();
    context.service_program = context.program_folder + "bramblesvc";
    TForm1 form(std::move(context));
    QObject::connect(&instance, &SingleInstance::FrontRequested, &form, &TForm1::BringToFront);
    QObject::connect(&form, &TForm1::Finished, &app, &QApplication::quit, Qt::QueuedConnection);
    // The session manager asks before the desktop session ends.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form, [&form] { form.SystemShuttingDown(); });
    if (!screenshots.isEmpty()) {
      // Screenshot mode never enters the event loop: 0 on success, 1 on failure.
      code = SaveScreenshots(form, screenshots) ? 0 : 1;
      form.close();
    } else {
      form.show();
      code = QApplication::exec();
    }
  }
  loop.Shutdown();
  SetMainLoop(nullptr);
  return code;
}

}  // namespace bramble
