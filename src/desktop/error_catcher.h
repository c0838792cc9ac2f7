#pragma once
// The error catcher of the desktop program: every exception that escapes an event handler is
// written to the error log "except.log" with a screenshot, and the collection is mailed to the
// support team on request.

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/errors/error_log.h"
#include "core/errors/error_report.h"
#include "core/errors/error_screenshots.h"

namespace bramble {

struct Settings;

class TErrorCatcher : public QObject {
  Q_OBJECT

 public:
  enum TScreenshotType { stActiveForm = 0, stDesktop = 1 };

  explicit TErrorCatcher(QObject* parent = nullptr);
  // Waits for a report being sent, and gives up the application's handler.
  ~TErrorCatcher() override;

  // On: this catcher is the application's handler for escaped exceptions.
  void SetEnabled(bool enabled);
  bool Enabled() const { return FEnabled; }
  // Empty: the program's folder. A trailing "/" is added.
  void SetLogFolder(const std::string& folder);
  const std::string& LogFolder() const { return FLogFolder; }
  std::string LogPath() const { return FLogFolder + std::string(kErrorLogName); }
  // The program's file name, which begins every screenshot name.
  const std::string& ProgramName() const { return FProgramName; }

  bool GenerateScreenshot = true;
  TScreenshotType ScreenshotType = stActiveForm;
  bool UseJpegFormat = true;
  bool CollectInfo = true;
  SystemTime StartDateToCollectError;
  bool DeleteLogFilesAfterSendingEmail = true;
  bool AttachScreenshotsToReportEmail = true;
  std::string SMTPSubject;
  TErrorReportAccount Account;

  // Takes the error values and the report account of the settings.
  void ApplySettings(const Settings& settings);

  // Records one exception: the screenshot and the log line, as the switches say. Never throws.
  void CatchException(const std::string& class_name, const std::string& message);

  // The counting lines of the log and whether any of them is new.
  TErrorLogListing Listing() const;
  bool NewErrorsExist() const { return Listing().NewErrorsExist; }
  std::vector<TScreenshotFile> Screenshots() const;

  // Sends the report on a thread of its own; ReportFinished tells the end. False when a report
  // is already on its way.
  bool SendReport();
  bool Sending() const { return FSender.joinable() && !FSenderDone.load(); }

 signals:
  void ErrorCaught();
  // OnMessage and OnSendingEmail of the report.
  void Message(const QString& text);
  void SendingEmail(qint64 work, qint64 total);
  // `error` is what the error box shows; empty after success.
  void ReportFinished(bool sent, const QString& error);

 private:
  void SaveScreenshot(const std::string& stem);
  void JoinSender();

  bool FEnabled = false;
  std::string FLogFolder;
  std::string FProgramFolder;
  std::string FProgramName;
  std::thread FSender;
  std::atomic<bool> FSenderDone{true};
};

}  // namespace bramble
