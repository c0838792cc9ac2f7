/*
 * The Logs page: filter boxes and a Show button, two tool bars of actions, and a QTableView over a
 * LogTableModel. Loading and sorting each run on worker_, and the worker returns progress and
 * results to the UI thread through loop_.Post. The shared state_ carries the cancel click and
 * whether the page still lives, so that callbacks and posted calls that outlive the page leave it
 * alone. While a worker runs, a LogProgressWindow is shown and the table is hidden. ShowRows then
 * closes the window, joins the worker and installs the rows. UpdateActions enables actions from
 * the current row, the selection and the table's mark counts.
 */
#include "desktop/logs_panel.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "core/logview/log_filter.h"
#include "core/logview/log_loader.h"
#include "core/logview/log_sort.h"
#include "desktop/file_attributes_form.h"
#include "desktop/log_progress_window.h"
#include "desktop/log_table_model.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"

namespace bramble {
namespace {

QString Qs(const std::string& text) { return QString::fromStdString(text); }

void FillCaptions(QComboBox* box, const std::vector<std::string_view>& captions) {
  // The choice is kept by index across the refill. An empty box reports -1, which becomes 0, so a
  // first fill selects the first caption.
  const int current = std::max(box->currentIndex(), 0);
  box->clear();
  for (std::string_view caption : captions) box->addItem(UiText(caption));
  box->setCurrentIndex(current);
}

}  // namespace

LogsPanel::LogsPanel(MainLoop& loop, UserDialogs& dialogs, std::function<TLogSource()> source,
                     QWidget* parent)
    : QWidget(parent), loop_(loop), dialogs_(dialogs), source_(std::move(source)) {
  setObjectName("LogsPanel");
  CreateActions();
  CreateLayout();
  ApplyTexts();
  UpdateActions();
}

LogsPanel::~LogsPanel() {
  // Calls the worker handed over find the page gone; one it waits for is served here, so it can
  // see its stop and end.
  state_->alive.store(false);
  if (worker_.joinable()) {
    // The wait is limited to five minutes, and the join follows in either case.
    loop_.ServeUntil([this] { return !worker_running_.load(); }, std::chrono::minutes(5));
    worker_.join();
  }
}

void LogsPanel::CreateActions() {
  // Each action is owned by the panel and named so that it can be found by object name. Its
  // triggered signal runs the given slot.
  auto make = [this](const char* name, auto slot) {
    auto* action = new QAction(this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  mark_ = make("ActionKeepLogMark", [this] { ToggleMarks(); });
  restore_file_ = make("ActionKeepLogRestoreFile", [this] { RestoreCurrent(false); });
  restore_file_delete_ =
      make("ActionKeepLogRestoreFileAndDelete", [this] { RestoreCurrent(true); });
  restore_marked_ = make("ActionKeepLogRestoreFileAllMark", [this] { RestoreMarked(false); });
  restore_marked_delete_ =
      make("ActionKeepLogRestoreFileAllMarkAndDelete", [this] { RestoreMarked(true); });
  attributes_ = make("ActionKeepLogFileAttributes", [this] { ShowFileAttributes(false); });
  attributes_destination_ =
      make("ActionKeepLogFileAttributesDestination", [this] { ShowFileAttributes(true); });
  struct Report {
    const char* name;
    TReportAction action;
    const char* icon;
  };
  // The order of this list sets the order of report_actions_: index 0 is Delete and index 4 is
  // Archive. report_captions in ApplyTexts relies on the same order.
  for (const Report& report : {Report{"ActionKeepLogReportDelete", TReportAction::Delete,
                                      ":/icons/action_delete.svg"},
                               Report{"ActionKeepLogReportRecycleBin", TReportAction::RecycleBin,
                                      ":/icons/action_recycle_bin.svg"},
                               Report{"ActionKeepLogReportCopy", TReportAction::Copy,
                                      ":/icons/action_copy.svg"},
                               Report{"ActionKeepLogReportMove", TReportAction::Move,
                                      ":/icons/action_move.svg"},
                               Report{"ActionKeepLogReportArchive", TReportAction::Archive,
                                      ":/icons/action_archive.svg"}}) {
    // The report kind is captured by value, so each menu entry runs its own report.
    QAction* action = make(report.name, [this, chosen = report.action] { RunReport(chosen); });
    action->setIcon(QIcon(report.icon));
    report_actions_.push_back(action);
  }
}

void LogsPanel::CreateReportButton(QToolBar* tools) {
  // The button repeats the report action last chosen from its menu (at first "Report - Delete").
  auto* menu = new QMenu(this);
  for (QAction* action : report_actions_) menu->addAction(action);
  report_button_ = new QToolButton(this);
  report_button_->setObjectName("ToolButton38");
  report_button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  report_button_->setPopupMode(QToolButton::MenuButtonPopup);
  report_button_->setMenu(menu);
  report_button_->setDefaultAction(report_actions_.front());
  // Picking an entry from the menu makes it the button's default action, so a plain click on the
  // button repeats it.
  connect(menu, &QMenu::triggered, report_button_, &QToolButton::setDefaultAction);
  tools->addWidget(report_button_);
}

void LogsPanel::CreateLayout() {
  auto* layout = new QVBoxLayout(this);

  auto* filters = new QHBoxLayout;
  time_label_ = new QLabel(this);
  time_filter_ = new QComboBox(this);
  time_filter_->setObjectName("FilterTimeComboBox");
  job_label_ = new QLabel(this);
  job_filter_ = new QComboBox(this);
  job_filter_->setObjectName("FilterKeepFolderComboBox");
  job_filter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  action_label_ = new QLabel(this);
  action_filter_ = new QComboBox(this);
  action_filter_->setObjectName("FilterActionComboBox");
  show_button_ = new QPushButton(this);
  show_button_->setObjectName("ShowFilterBitBtn");
  connect(show_button_, &QPushButton::clicked, this, [this] { ShowLogs(); });
  for (QWidget* widget : std::initializer_list<QWidget*>{
           time_label_, time_filter_, job_label_, job_filter_, action_label_, action_filter_,
           show_button_}) {
    filters->addWidget(widget);
  }
  filters->addStretch();
  layout->addLayout(filters);

  auto* tools = new QToolBar(this);
  tools->setObjectName("LogToolBar");
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (QAction* action : {mark_, restore_file_, restore_file_delete_, restore_marked_,
                          restore_marked_delete_}) {
    tools->addAction(action);
  }
  layout->addWidget(tools);
  // A second row, so that no action hides behind the tool bar's overflow in a narrow window.
  auto* report_tools = new QToolBar(this);
  report_tools->setObjectName("LogReportToolBar");
  report_tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  CreateReportButton(report_tools);
  report_tools->addSeparator();
  report_tools->addAction(attributes_);
  report_tools->addAction(attributes_destination_);
  layout->addWidget(report_tools);

  model_ = new LogTableModel(this);
  table_ = new QTableView(this);
  table_->setObjectName("ImgStringGrid2");
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  // Rows of one height let the view place 200,000 of them without measuring each.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionsClickable(true);
  table_->horizontalHeader()->setStretchLastSection(true);
  // Clicking a column title sorts by that column. SortBy ignores the click while busy or when
  // there are fewer than two rows.
  connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { SortBy(column); });
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { UpdateActions(); });
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateActions(); });
  // After a reset the current row may be gone, so the enabled state of the actions is computed
  // again.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { UpdateActions(); });
  // The space key marks, as "Mark / Unmark" does, in place of the view's own use of it.
  table_->installEventFilter(this);
  layout->addWidget(table_, 1);
}

void LogsPanel::ApplyTexts() {
  time_label_->setText(UiText("Time"));
  job_label_->setText(UiText("Kept Folder"));
  action_label_->setText(UiText("Action"));
  show_button_->setText(UiText("Show"));
  mark_->setText(UiText("Mark / Unmark"));
  restore_file_->setText(UiText("Restore File"));
  restore_file_delete_->setText(UiText("Restore File and Delete Source"));
  restore_marked_->setText(UiText("Restore All Marked Files"));
  restore_marked_delete_->setText(UiText("Restore All Marked Files and Delete Source"));
  attributes_->setText(UiText("File Attributes"));
  attributes_destination_->setText(UiText("File Attributes (Destination)"));
  // Five captions in the order of report_actions_ set up in CreateActions; caption i names action
  // i.
  const char* report_captions[] = {"Report - Delete", "Report - RecycleBin", "Report - Copy to ...",
                                   "Report - Move to ...", "Report - Archive"};
  for (std::size_t i = 0; i < report_actions_.size(); ++i) {
    report_actions_[i]->setText(UiText(report_captions[i]));
    // The report button shows the whole caption, dots included.
    report_actions_[i]->setIconText(report_actions_[i]->text());
    report_actions_[i]->setToolTip(report_actions_[i]->text());
  }
  // The time and action captions are refilled in the new language, and each box keeps its chosen
  // index.
  FillCaptions(time_filter_, TimeFilterCaptions());
  FillCaptions(action_filter_, ActionFilterCaptions());
  // Only entry 0 comes from the text table. The folder names after it are shown as they are.
  if (job_filter_->count() > 0) job_filter_->setItemText(0, UiText("All kept folders"));
  model_->ApplyTexts();
}

bool LogsPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
    // Space is consumed even when Mark is disabled, so the view never acts on it.
    if (mark_->isEnabled()) mark_->trigger();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void LogsPanel::FillJobFilter() {
  // The folder is kept by index. If the new list is shorter, the choice falls back to entry 0:
  // index 3 with two folders (three entries) becomes 0.
  const int current = std::max(job_filter_->currentIndex(), 0);
  job_filter_->clear();
  job_filter_->addItem(UiText("All kept folders"));
  // source_ is called each time, so the list reflects the folders as they are now.
  for (const std::string& folder : source_().WorkFolders) job_filter_->addItem(Qs(folder));
  job_filter_->setCurrentIndex(current < job_filter_->count() ? current : 0);
}

void LogsPanel::ShowLogs() {
  // Nothing starts while Busy() holds.
  if (Busy()) return;
  TLogSource source = source_();
  if (source.WorkFolders.empty()) return;
  // An empty job box reports -1, which is sent as 0, the "All kept folders" entry.
  const TLogFilter filter{time_filter_->currentIndex(), action_filter_->currentIndex(),
                          std::max(job_filter_->currentIndex(), 0)};
  // The old rows are cleared and the view hidden, so nothing stale shows while the worker loads.
  model_->SetTable({});
  table_->hide();
  OpenProgress(UiText("Log files preparing"), UiText("Cancel"), {});

  // Clears a click left over from an earlier run, so it cannot stop this one.
  state_->cancel_clicked.store(false);
  worker_running_.store(true);
  // The worker holds its own copy of the shared state_, so it and its posted calls keep LoadState
  // alive after the page is gone. They check alive before touching the page.
  worker_ = std::thread([this, state = state_, source = std::move(source), filter] {
    int shown_percent = -1;
    std::string shown_file;
    TLogLoadCallbacks callbacks;
    // Hands the progress over when the percent or the file changes, not on every line.
    callbacks.Progress = [&](const std::string& file, std::int64_t done, std::int64_t size) {
      const int percent = LogLoadProgressPercent(done, size);
      // For example, thousands of lines read within one file at 42% post a single update.
      if (percent == shown_percent && file == shown_file) return;
      shown_percent = percent;
      shown_file = file;
      // The text is built on the worker. The posted call runs on the UI thread, where touching the
      // window is allowed.
      loop_.Post([this, state, text = Qs(LogLoadProgressText(file, done, size)), percent] {
        if (state->alive.load()) ShowProgress(text, percent);
      });
    };
    // This may block the worker inside StopAsked while the question is asked on the UI thread.
    callbacks.Cancelled = [this, &state] { return StopAsked(state); };
    // Held in a shared_ptr, so the posted call carries the table without copying its rows.
    auto rows =
        std::make_shared<TLogTable>(LoadLogTable(source.Settings, source.WorkFolders, filter,
                                                 callbacks, TrustedLogOwner()));
    loop_.Post([this, state, rows] {
      // FinishLoad joins worker_ on the UI thread. The worker's remaining steps are only the two
      // statements below.
      if (state->alive.load()) FinishLoad(rows);
    });
    // The flag falls after the last Post. Wake rouses the loop so that a ServeUntil in the
    // destructor sees the change.
    worker_running_.store(false);
    loop_.Wake();
  });
}

void LogsPanel::SortBy(int column) {
  // One row or none needs no sort. Columns outside the model are ignored.
  if (Busy() || column < 0 || column >= static_cast<int>(kLogColumnCount) ||
      model_->rowCount() < 2) {
    return;
  }
  // The worker has the rows to itself while it sorts; the view shows none meanwhile.
  auto rows = std::make_shared<TLogTable>(model_->TakeTable());
  table_->hide();
  OpenProgress(UiText("Sorting"), "X", {});
  progress_->Label()->setText(UiText("Process"));
  // The bar runs from the first record row to the last, as far as the sort has come.
  progress_->Bar()->setRange(1, std::max(static_cast<int>(rows->Rows.size()), 2));
  // For example, 500 rows give a bar from 1 to 500 that starts at 1.
  progress_->Bar()->setValue(1);

  state_->cancel_clicked.store(false);
  worker_running_.store(true);
  worker_ = std::thread([this, state = state_, rows, column] {
    TLogSortControl control;
    // Unlike loading, a click here stops the sort at once, without asking a question.
    control.stop = [&state] { return state->cancel_clicked.load() || !state->alive.load(); };
    int shown = 1;
    control.progress = [&](std::size_t done, std::size_t) {
      // The value never goes below the bar's minimum of 1, and it is posted only when it changes.
      const int value = std::max(1, static_cast<int>(done));
      if (value == shown) return;
      shown = value;
      loop_.Post([this, state, value] {
        if (state->alive.load() && progress_) progress_->Bar()->setValue(value);
      });
    };
    // The rows are handed back whatever the outcome. sorted only decides whether the header shows
    // the ascending indicator on column.
    const bool sorted = SortLogTable(*rows, static_cast<std::size_t>(column), control);
    loop_.Post([this, state, rows, column, sorted] {
      if (!state->alive.load()) return;
      ShowRows(std::move(*rows));
      QHeaderView* header = table_->horizontalHeader();
      header->setSortIndicatorShown(sorted);
      if (sorted) header->setSortIndicator(column, Qt::AscendingOrder);
    });
    worker_running_.store(false);
    loop_.Wake();
  });
}

void LogsPanel::OpenProgress(const QString& title, const QString& button,
                             const QString& icon_name) {
  // A new window is made for each run. CloseProgress hides it and deletes it later.
  progress_ = new LogProgressWindow(title, button, icon_name, this);
  connect(progress_->StopButton(), &QPushButton::clicked, this,
          [state = state_] { state->cancel_clicked = true; });
  // Closing the window (Escape) counts as Cancel; the window stays until the worker has ended.
  connect(progress_, &QDialog::rejected, this, [this, state = state_] {
    state->cancel_clicked = true;
    // Rejecting hides the dialog. Showing it again keeps it up until the worker has ended and
    // CloseProgress removes it.
    if (Busy() && progress_) progress_->show();
  });
  progress_->show();
}

bool LogsPanel::StopAsked(const std::shared_ptr<LoadState>& state) {
  // A page that is gone stops the work without a question.
  if (!state->alive.load()) return true;
  // exchange clears the click, so one click asks once. Without a click, the work goes on.
  if (!state->cancel_clicked.exchange(false)) return false;
  // The question waits for its answer while the work stands still.
  bool stop = true;
  const bool asked = loop_.CallAndWait([&] {
    if (state->alive.load()) {
      stop = dialogs_.Ask(UiText("Processing is stopped. Do you want to abort processing?"));
    }
  });
  // The work stops when the call could not be made, when the answer is yes, or when the page went
  // away while the question was open.
  return !asked || stop || !state->alive.load();
}

void LogsPanel::CloseProgress() {
  // The window goes only after the worker has ended. Since results are posted at the end of the
  // worker, this join waits for its final statements at most.
  if (worker_.joinable()) worker_.join();
  if (progress_) {
    progress_->hide();
    progress_->deleteLater();
    // With progress_ cleared, late progress calls find no window: ShowProgress and the sort's
    // posted update both check it.
    progress_ = nullptr;
  }
}

void LogsPanel::ShowProgress(const QString& text, int percent) {
  if (progress_) progress_->Show(text, percent);
}

void LogsPanel::ShowRows(TLogTable rows) {
  CloseProgress();
  model_->SetTable(std::move(rows));
  table_->show();
  UpdateActions();
}

void LogsPanel::FinishLoad(std::shared_ptr<TLogTable> rows) {
  ShowRows(std::move(*rows));
  // A fresh load is not sorted by any column, so an indicator left from an earlier sort is
  // cleared.
  table_->horizontalHeader()->setSortIndicatorShown(false);
  table_->resizeColumnsToContents();
  emit LogsShown();
}

void LogsPanel::UpdateActions() {
  const TLogTable& table = model_->Table();
  // The actions that change rows or files need the page free of both a worker and a batch.
  const bool idle = !Busy() && !batch_running_;
  const int current = table_->currentIndex().isValid() ? table_->currentIndex().row() : -1;
  bool markable = false;
  bool restorable = false;
  bool file_stands = false;
  bool stored_copy_stands = false;
  if (idle && current >= 0 && static_cast<std::size_t>(current) < table.Rows.size()) {
    const TLogRow& row = table.Rows[static_cast<std::size_t>(current)];
    const TLogRowKind kind = LogRowKind(row[lcAction]);
    // Information rows, and rows whose mark equals kMarkGone, cannot be marked.
    markable = kind != TLogRowKind::Information && row[lcMark] != kMarkGone;
    restorable = markable && kind == TLogRowKind::Restorable;
    // Warning rows give no file to inspect. Otherwise the entry must still exist at its path.
    file_stands = row[lcAction] != kWarningAction && EntryStandsAt(row[lcFile]);
    stored_copy_stands = kind == TLogRowKind::Restorable && EntryStandsAt(LogRowFile(row));
  }
  // Mark also works on a selection when the current row itself cannot be marked.
  mark_->setEnabled(idle && (markable || table_->selectionModel()->hasSelection()));
  restore_file_->setEnabled(idle && restorable);
  restore_file_delete_->setEnabled(idle && restorable);
  restore_marked_->setEnabled(idle && table.MarkedRestorable > 0);
  restore_marked_delete_->setEnabled(idle && table.MarkedRestorable > 0);
  // These two flags are only set when idle, so both actions are also off during work.
  attributes_->setEnabled(file_stands);
  attributes_destination_->setEnabled(stored_copy_stands);
  // Reports need at least one row counted in MarkedReport.
  for (QAction* report : report_actions_) report->setEnabled(idle && table.MarkedReport > 0);
}

void LogsPanel::ShowFileAttributes(bool destination) {
  const QModelIndex current = table_->currentIndex();
  if (Busy() || !current.isValid()) return;
  const TLogRow& row = model_->Table().Rows[static_cast<std::size_t>(current.row())];
  // The destination form inspects the file named by LogRowFile. The other inspects the row's
  // lcFile path.
  const std::string path = destination ? LogRowFile(row) : row[lcFile];
  if (path.empty()) return;
  auto* form = new TFileAttributesForm(path, this);
  // The form deletes itself when closed. Several forms may be open at once.
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->show();
}

}  // namespace bramble
