/*
 * Records exceptions that escape Qt's event handlers and mails the collected log. While enabled, a
 * catcher is the application's one exception handler; each caught exception may save a screenshot
 * into the log folder and append one line to the error log, as the switches set by ApplySettings
 * say. SendReport runs the mail on a worker thread and hands progress and the result back as
 * queued tasks, so the signals are emitted on the main thread; the worker is joined before another
 * report starts and when the catcher is destroyed.
 */
#include "desktop/error_catcher.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <unistd.h>

#include <functional>

#include "core/control/process_main_loop.h"
#include "core/settings/settings.h"
#include "core/time/date_time.h"
#include "desktop/catching_application.h"
#include "platform/fs/atomic_file.h"
#include "platform/process/host_identity.h"
#include "platform/process/memory_status.h"
#include "platform/process/program_folder.h"

namespace bramble {
namespace {

// Qt's image writers take a quality from 0 to 100, so this asks for the least lossy JPEG.
constexpr int kJpegQuality = 100;

// The catcher that is the application's handler now; another one giving up its place leaves it.
TErrorCatcher* g_handling = nullptr;

// The design's built-in start date: every error counts until the settings say otherwise.
SystemTime DefaultStartDate() {
  return FromLocal({2000, 1, 1, 0, 0, 0, 0, 6});
}

std::string WithSlash(std::string folder) {
  // Empty stays empty so the caller picks the fallback; "/logs" becomes "/logs/" and "/logs/" is
  // left as it is.
  if (!folder.empty() && !folder.ends_with('/')) folder += '/';
  return folder;
}

}  // namespace

TErrorCatcher::TErrorCatcher(QObject* parent)
    : QObject(parent),
      StartDateToCollectError(DefaultStartDate()),
      FProgramFolder(ExecutableFolder()),
      FProgramName(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString()) {
  setObjectName("ErrorCatcher1");
  FLogFolder = FProgramFolder;
  SetEnabled(true);
}

TErrorCatcher::~TErrorCatcher() {
  SetEnabled(false);
  JoinSender();
}

void TErrorCatcher::SetEnabled(bool enabled) {
  FEnabled = enabled;
  if (enabled) {
    g_handling = this;
    CatchingApplication::SetExceptionHandler(
        [this](const std::string& class_name, const std::string& message) {
          CatchException(class_name, message);
        });
  } else if (g_handling == this) {
    g_handling = nullptr;
    CatchingApplication::SetExceptionHandler({});
  }
}

void TErrorCatcher::SetLogFolder(const std::string& folder) {
  FLogFolder = WithSlash(folder.empty() ? FProgramFolder : folder);
}

void TErrorCatcher::ApplySettings(const Settings& settings) {
  if (!settings.ProgramFolder.empty()) FProgramFolder = settings.ProgramFolder;
  // Runs after the program folder update above, so an empty log path falls back to the new program
  // folder.
  SetLogFolder(settings.ErrorLogPath);
  GenerateScreenshot = settings.ErrorGenerateScreenshots;
  // Any value other than 0 or 1 leaves the current screenshot type unchanged.
  if (settings.ErrorGenerateScreenshotsType == 0) ScreenshotType = stActiveForm;
  if (settings.ErrorGenerateScreenshotsType == 1) ScreenshotType = stDesktop;
  DeleteLogFilesAfterSendingEmail = settings.ErrorDeleteLogFilesAfterSendingEmail;
  AttachScreenshotsToReportEmail = settings.ErrorAttachScreenshotsToReportEmail;
  // Unreadable or empty: the errors of this run count, older ones not.
  StartDateToCollectError =
      ParseStartDateText(settings.ErrorStartDateToCollectErrors).value_or(GetClock().Now());
  Account = ErrorReportAccountOf(settings);
}

void TErrorCatcher::CatchException(const std::string& class_name, const std::string& message) {
  try {
    const QWidget* window = QApplication::activeWindow();
    const std::string window_name = window ? window->objectName().toStdString() : std::string();
    const LocalDateTime moment = ToLocal(GetClock().Now());
    // The screenshot name and the log line share one moment and one window name, taken once before
    // either is written.
    if (GenerateScreenshot) {
      SaveScreenshot(ScreenshotStem(FLogFolder, FProgramName, window_name, moment));
    }
    if (CollectInfo) {
      TErrorLogEntry entry;
      entry.ClassName = class_name;
      entry.Moment = moment;
      entry.WindowName = window_name;
      entry.Message = message;
      entry.Computer = ComputerName();
      entry.User = UserName();
      const MemoryStatus memory = ReadMemoryStatus();
      entry.TotalMemory = memory.TotalPhysical;
      entry.FreeMemory = memory.FreePhysical;
      entry.WorkingSet = memory.WorkingSet;
      entry.PeakWorkingSet = memory.PeakWorkingSet;
      AppendErrorLogLine(LogPath(), ComposeErrorLogLine(entry));
    }
  } catch (...) {
    // The catcher must never become the next error.
  }
  // Emitted even when recording threw, so listeners hear of every escaped exception.
  emit ErrorCaught();
}

void TErrorCatcher::SaveScreenshot(const std::string& stem) {
  QPixmap picture;
  QWidget* window = QApplication::activeWindow();
  // The whole primary screen is grabbed when the desktop is asked for or no window is active; with
  // no screen either, the picture stays null and nothing is saved.
  if (ScreenshotType == stActiveForm && window) {
    picture = window->grab();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    picture = screen->grabWindow(0);
  }
  if (picture.isNull()) return;
  // A new file in a folder reached as trusted: a link planted at the name is never written through.
  const int fd = CreateFileInTrustedFolder(stem + (UseJpegFormat ? ".jpg" : ".bmp"), 0644);
  if (fd < 0) return;
  QFile file;
  // If opening fails the descriptor is closed here by hand; once open, AutoCloseHandle has the
  // QFile close it when the file goes out of scope.
  if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return;
  }
  QImageWriter writer(&file, UseJpegFormat ? "jpg" : "bmp");
  if (UseJpegFormat) writer.setQuality(kJpegQuality);
  writer.write(picture.toImage());
}

TErrorLogListing TErrorCatcher::Listing() const {
  return ReadErrorLog(LogPath(), StartDateToCollectError);
}

std::vector<TScreenshotFile> TErrorCatcher::Screenshots() const {
  return ListScreenshots(FLogFolder, FProgramName);
}

bool TErrorCatcher::SendReport() {
  // One report at a time; a finished worker not yet joined is joined here, because assigning to a
  // joinable std::thread terminates the program.
  if (Sending()) return false;
  JoinSender();
  TErrorReportJob job;
  job.LogFolder = FLogFolder;
  job.ProgramName = FProgramName;
  job.Subject = SMTPSubject;
  job.AttachScreenshots = AttachScreenshotsToReportEmail;
  job.DeleteScreenshotsAfterSending = DeleteLogFilesAfterSendingEmail;
  FSenderDone = false;
  // What the sender tells goes to the main thread through the program's loop, whose queue is
  // guarded by a lock of our own; the catcher may be gone by the time it arrives.
  const QPointer<TErrorCatcher> self(this);
  MainLoop* const loop = GetMainLoop();
  // Every worker callback goes through this: the call is wrapped in a task that checks the
  // QPointer on the main thread and is dropped if the catcher is gone; without a registered main
  // loop, a queued invocation on the application object is used instead.
  const auto to_window = [self, loop](std::function<void(TErrorCatcher&)> call) {
    auto task = [self, call = std::move(call)] {
      if (self) call(*self);
    };
    if (loop) {
      loop->Post(std::move(task));
    } else {
      QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
    }
  };
  // The account and job are copied into the thread, so settings applied while it runs do not
  // change the report being sent.
  FSender = std::thread([this, to_window, account = Account, job] {
    TErrorReportEvents events;
    QString error;
    events.OnMessage = [&to_window](const std::string& text) {
      to_window([text = QString::fromStdString(text)](TErrorCatcher& catcher) {
        emit catcher.Message(text);
      });
    };
    events.OnSendingEmail = [&to_window](long long work, long long total) {
      to_window([work, total](TErrorCatcher& catcher) { emit catcher.SendingEmail(work, total); });
    };
    events.OnError = [&error](const std::string& text) { error = QString::fromStdString(text); };
    const bool sent = SendErrorReport(account, job, events);
    // The final task joins the worker on the main thread; the join waits until the thread function
    // has set FSenderDone and returned.
    to_window([sent, error](TErrorCatcher& catcher) {
      catcher.JoinSender();
      emit catcher.ReportFinished(sent, error);
    });
    FSenderDone = true;
  });
  return true;
}

void TErrorCatcher::JoinSender() {
  if (FSender.joinable()) FSender.join();
}

}  // namespace bramble
