#pragma once
// The Schedule view of the main window: every job's timetable, with "Change timetable" (the job
// dialog on its schedule page), "Schedule - Copy to Clipboard" and "Show kept folder".

#include <QWidget>
#include <vector>

#include "core/control/keep_files_change_link.h"
#include "core/editor/schedule_list.h"
#include "desktop/view_context.h"

class QAction;
class QTableWidget;

namespace bramble {

class SchedulePanel final : public QWidget {
  Q_OBJECT

 public:
  explicit SchedulePanel(ViewContext context, QWidget* parent = nullptr);

  // The main window shows the view: refresh what depends on the jobs.
  void Activate();
  // Reads every job's timetable again; the selected row stays where it was.
  void Refresh();

  QTableWidget* Table() const { return table_; }
  QAction* ChangeAction() const { return change_; }
  QAction* CopyAction() const { return copy_; }
  QAction* ShowFolderAction() const { return show_folder_; }
  // The rows as last read, in job-list order.
  const std::vector<TScheduleRow>& Rows() const { return rows_; }

 private:
  TKeepFiles* Jobs() const;
  // The job of the selected row, null when none is selected or the list changed meanwhile.
  TKeepFileItem* SelectedJob() const;
  void ChangeTimetable();
  void CopyToClipboard();
  void ShowKeptFolder();
  void UpdateActions();
  void ApplyHeaders();
  void WatchJobs();

  ViewContext Context;
  QTableWidget* table_ = nullptr;
  QAction* change_ = nullptr;
  QAction* copy_ = nullptr;
  QAction* show_folder_ = nullptr;
  std::vector<TScheduleRow> rows_;
  // A change of the list while the view shows refreshes it once the change is over.
  TKeepFilesChangeLink link_;
  bool refresh_posted_ = false;
};

}  // namespace bramble
