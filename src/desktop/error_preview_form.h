#pragma once
// "Preview Errors": the collected errors of the error log and the screenshots taken with them.
// "Send by Email" closes the window with OK; the main window then sends the report.

#include <QDialog>
#include <string>
#include <vector>

#include "core/errors/error_log.h"
#include "core/errors/error_screenshots.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTableWidget;
class QTabWidget;

namespace bramble {

class TErrorCatcher;
class TEventPropertiesForm;

class TErrorPreviewForm : public QDialog {
  Q_OBJECT

 public:
  explicit TErrorPreviewForm(const TErrorCatcher& catcher, QWidget* parent = nullptr);

  QTabWidget* Pages() const { return pages_; }
  QTableWidget* Messages() const { return messages_; }
  QTableWidget* ScreenshotList() const { return screenshots_; }
  QLabel* Thumbnail() const { return thumbnail_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* SendButton() const { return send_; }
  // Whether the selected screenshot fills the window.
  bool FullSize() const;

  // The screenshot row for the error row `row`, selected.
  void SelectError(int row);
  // Switches between the full-size picture and the lists.
  void ToggleFullSize();
  // Deletes the selected screenshot file and its row.
  void DeleteScreenshot();
  // Opens "Properties: Event" on the error row `row`; `modal` false leaves it open (for pictures).
  TEventPropertiesForm* OpenProperties(int row, bool modal = true);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillMessages();
  void FillScreenshots();
  void ShowThumbnail();
  QString SelectedScreenshotPath() const;

  std::string folder_;
  std::string program_;
  std::vector<TErrorLogFields> rows_;
  std::vector<TScreenshotFile> files_;
  QStackedWidget* stack_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QTableWidget* messages_ = nullptr;
  QTableWidget* screenshots_ = nullptr;
  QLabel* thumbnail_ = nullptr;
  QScrollArea* full_area_ = nullptr;
  QLabel* full_picture_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* send_ = nullptr;
};

}  // namespace bramble
