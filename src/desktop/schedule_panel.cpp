/*
 * Shows each job's timetable as a read-only table built from the job list that Context.jobs
 * returns, and offers three actions: changing the selected job's timetable, copying the table and
 * opening the job's folder. Refresh runs on activation and after each burst of list changes while
 * the panel is visible. It re-subscribes to the current list, rebuilds rows_ and reuses the
 * existing cells. The actions work on the selected row only while the job at that index still has
 * the start folder shown in column 0.
 */
#include "desktop/schedule_panel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "core/control/keep_files.h"
#include "core/jobs/keep_file_item.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"

namespace bramble {

SchedulePanel::SchedulePanel(ViewContext context, QWidget* parent)
    : QWidget(parent), Context(std::move(context)) {
  setObjectName("SchedulePanel");
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(UiText("Schedule"), this);
  title->setObjectName("PageTitle");
  layout->addWidget(title);

  auto* tools = new QToolBar(this);
  tools->setObjectName("ScheduleToolBar");
  tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  change_ = tools->addAction(QIcon(":/icons/schedule_change.svg"), UiText("Change timetable"));
  change_->setObjectName("ActionScheduleChange");
  copy_ = tools->addAction(QIcon(":/icons/schedule_copy.svg"), UiText("Schedule - Copy to Clipboard"));
  copy_->setObjectName("ActionScheduleCopyToClipboard");
  show_folder_ = tools->addAction(QIcon(":/icons/schedule_folder.svg"), UiText("Show kept folder"));
  show_folder_->setObjectName("ActionScheduleShowFolder");
  layout->addWidget(tools);

  table_ = new QTableWidget(0, kScheduleColumnCount, this);
  table_->setObjectName("ScheduleTable");
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setAlternatingRowColors(true);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setContextMenuPolicy(Qt::ActionsContextMenu);
  table_->addActions({change_, copy_, show_folder_});
  layout->addWidget(table_, 1);
  ApplyHeaders();

  connect(change_, &QAction::triggered, this, [this] { ChangeTimetable(); });
  connect(copy_, &QAction::triggered, this, [this] { CopyToClipboard(); });
  connect(show_folder_, &QAction::triggered, this, [this] { ShowKeptFolder(); });
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { ChangeTimetable(); });
  connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { UpdateActions(); });

  link_.OnChange = [this](TKeepFiles&) {
    // Changes come in bursts (a load, a run's end): one refresh after them is enough, and none
    // while the view is hidden, since showing it refreshes anyway.
    if (refresh_posted_ || !isVisible()) return;
    refresh_posted_ = true;
    // Because the panel is the timer's context object, the call is dropped if the panel is
    // destroyed before it runs.
    QTimer::singleShot(0, this, [this] {
      refresh_posted_ = false;
      // Visibility is checked again because the view may have been hidden before the queued call
      // ran.
      if (isVisible()) Refresh();
    });
  };
  WatchJobs();
  UpdateActions();
}

// Context.jobs may be unset or may return null; both cases are treated as having no list.
TKeepFiles* SchedulePanel::Jobs() const { return Context.jobs ? Context.jobs() : nullptr; }

// Moves the subscription to whichever list Jobs returns now, so a replaced list is followed from
// the next Refresh on. The early return keeps link_ from being registered twice, and a null list
// just drops the old subscription.
void SchedulePanel::WatchJobs() {
  TKeepFiles* jobs = Jobs();
  if (link_.Sender() == jobs) return;
  if (link_.Sender()) link_.Sender()->UnRegisterChanges(link_);
  if (jobs) jobs->RegisterChanges(link_);
}

void SchedulePanel::ApplyHeaders() {
  QStringList headers;
  for (int c = 0; c < kScheduleColumnCount; ++c) {
    headers << QString::fromStdString(ScheduleHeader(static_cast<TScheduleColumn>(c)));
  }
  table_->setHorizontalHeaderLabels(headers);
}

void SchedulePanel::Activate() { Refresh(); }

void SchedulePanel::Refresh() {
  WatchJobs();
  ApplyHeaders();
  TKeepFiles* jobs = Jobs();
  // With no list, rows_ is empty and the table is cleared.
  rows_ = jobs ? ScheduleRowsOf(jobs->Items()) : std::vector<TScheduleRow>{};
  // The current row is read before the row count changes so the selection can be restored.
  // Clamping keeps it in range: row 5 with 3 rows left becomes row 2, and -1 (no selection)
  // becomes 0, so any non-empty table ends up with a row selected.
  const int selected = table_->currentRow();
  table_->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < table_->rowCount(); ++r) {
    const TScheduleRow& row = rows_[static_cast<std::size_t>(r)];
    for (int c = 0; c < kScheduleColumnCount; ++c) {
      const QString text = QString::fromStdString(row[static_cast<std::size_t>(c)]);
      // Cells that already exist are only given new text. Rows beyond the new count were already
      // removed by setRowCount.
      if (QTableWidgetItem* item = table_->item(r, c)) {
        item->setText(text);
      } else {
        table_->setItem(r, c, new QTableWidgetItem(text));
      }
    }
  }
  if (table_->rowCount() > 0) table_->selectRow(std::clamp(selected, 0, table_->rowCount() - 1));
  table_->resizeColumnsToContents();
  UpdateActions();
}

TKeepFileItem* SchedulePanel::SelectedJob() const {
  TKeepFiles* jobs = Jobs();
  const int row = table_->currentRow();
  // The current row must lie within the list as it is now and must have a cell in column 0;
  // otherwise no job is returned.
  if (!jobs || row < 0 || row >= jobs->Items().Count() || !table_->item(row, 0)) return nullptr;
  TKeepFileItem& job = jobs->Items()[row];
  // The list may have changed since the rows were read: act only on the job that was shown.
  if (QString::fromStdString(job.StartFolder()) != table_->item(row, 0)->text()) return nullptr;
  return &job;
}

void SchedulePanel::UpdateActions() {
  // Change needs a selected row and an edit callback, and Show folder needs only a row. Copy needs
  // just some rows, because it copies all of rows_.
  const bool has_row = table_->currentRow() >= 0 && table_->rowCount() > 0;
  change_->setEnabled(has_row && Context.edit_schedule);
  show_folder_->setEnabled(has_row);
  copy_->setEnabled(table_->rowCount() > 0);
}

void SchedulePanel::ChangeTimetable() {
  TKeepFileItem* job = SelectedJob();
  if (!job || !Context.edit_schedule) return;
  Context.edit_schedule(*job);
  // Refreshes after the edit so the changed timetable shows at once.
  Refresh();
}

void SchedulePanel::CopyToClipboard() {
  // Copies every row of rows_ as it was last read, not only the selection.
  QApplication::clipboard()->setText(QString::fromStdString(ScheduleClipboardText(rows_)));
}

void SchedulePanel::ShowKeptFolder() {
  TKeepFileItem* job = SelectedJob();
  if (!job) return;
  const QString folder = QString::fromStdString(job->StartFolder());
  // The existence check comes first so that a missing folder gets its own message. Both warnings
  // are skipped when Context has no dialogs object.
  if (!QDir(folder).exists()) {
    if (Context.dialogs) Context.dialogs->Warn(UiText("Folder not found: ") + folder);
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)) && Context.dialogs) {
    Context.dialogs->Warn(UiText("Cannot open the folder: ") + folder);
  }
}

}  // namespace bramble
