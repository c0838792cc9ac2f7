#include "desktop/logs_panel.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <set>

#include "core/logview/log_filter.h"
#include "core/logview/log_loader.h"
#include "core/logview/log_sort.h"
#include "core/logview/restore_row.h"
#include "desktop/log_table_model.h"
#include "desktop/restored_files_form.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"

namespace bramble {
namespace {

QString Qs(const std::string& text) { return QString::fromStdString(text); }

void FillCaptions(QComboBox* box, const std::vector<std::string_view>& captions) {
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
    loop_.ServeUntil([this] { return !worker_running_.load(); }, std::chrono::minutes(5));
    worker_.join();
  }
}

void LogsPanel::CreateActions() {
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
  connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { SortBy(column); });
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { UpdateActions(); });
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateActions(); });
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
  FillCaptions(time_filter_, TimeFilterCaptions());
  FillCaptions(action_filter_, ActionFilterCaptions());
  if (job_filter_->count() > 0) job_filter_->setItemText(0, UiText("All kept folders"));
  model_->ApplyTexts();
}

bool LogsPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
    if (mark_->isEnabled()) mark_->trigger();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void LogsPanel::FillJobFilter() {
  const int current = std::max(job_filter_->currentIndex(), 0);
  job_filter_->clear();
  job_filter_->addItem(UiText("All kept folders"));
  for (const std::string& folder : source_().WorkFolders) job_filter_->addItem(Qs(folder));
  job_filter_->setCurrentIndex(current < job_filter_->count() ? current : 0);
}

void LogsPanel::ShowLogs() {
  if (Busy()) return;
  TLogSource source = source_();
  if (source.WorkFolders.empty()) return;
  const TLogFilter filter{time_filter_->currentIndex(), action_filter_->currentIndex(),
                          std::max(job_filter_->currentIndex(), 0)};
  model_->SetTable({});
  table_->hide();
  OpenProgress(UiText("Log files preparing"), UiText("Cancel"));

  state_->cancel_clicked.store(false);
  worker_running_.store(true);
  worker_ = std::thread([this, state = state_, source = std::move(source), filter] {
    int shown_percent = -1;
    std::string shown_file;
    TLogLoadCallbacks callbacks;
    // Hands the progress over when the percent or the file changes, not on every line.
    callbacks.Progress = [&](const std::string& file, std::int64_t done, std::int64_t size) {
      const int percent = LogLoadProgressPercent(done, size);
      if (percent == shown_percent && file == shown_file) return;
      shown_percent = percent;
      shown_file = file;
      loop_.Post([this, state, text = Qs(LogLoadProgressText(file, done, size)), percent] {
        if (state->alive.load()) ShowProgress(text, percent);
      });
    };
    // The question waits for its answer while the reading stands still.
    callbacks.Cancelled = [&] {
      if (!state->alive.load()) return true;
      if (!state->cancel_clicked.exchange(false)) return false;
      bool stop = true;
      const bool asked = loop_.CallAndWait([&] {
        if (state->alive.load()) {
          stop = dialogs_.Ask(UiText("Processing is stopped. Do you want to abort processing?"));
        }
      });
      return !asked || stop || !state->alive.load();
    };
    auto rows =
        std::make_shared<TLogTable>(LoadLogTable(source.Settings, source.WorkFolders, filter,
                                                 callbacks));
    loop_.Post([this, state, rows] {
      if (state->alive.load()) FinishLoad(rows);
    });
    worker_running_.store(false);
    loop_.Wake();
  });
}

void LogsPanel::SortBy(int column) {
  if (Busy() || column < 0 || column >= static_cast<int>(kLogColumnCount) ||
      model_->rowCount() < 2) {
    return;
  }
  // The worker has the rows to itself while it sorts; the view shows none meanwhile.
  auto rows = std::make_shared<TLogTable>(model_->TakeTable());
  table_->hide();
  OpenProgress(UiText("Sorting"), "X");
  progress_label_->setText(UiText("Process"));
  progress_bar_->setRange(0, 0);

  state_->cancel_clicked.store(false);
  worker_running_.store(true);
  worker_ = std::thread([this, state = state_, rows, column] {
    TLogSortControl control;
    control.stop = [&state] { return state->cancel_clicked.load() || !state->alive.load(); };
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

void LogsPanel::OpenProgress(const QString& title, const QString& button) {
  progress_ = new QDialog(this);
  progress_->setObjectName("LogProgressForm");
  progress_->setWindowTitle(title);
  progress_->setModal(true);
  auto* layout = new QVBoxLayout(progress_);
  progress_label_ = new QLabel(progress_);
  progress_label_->setMinimumWidth(360);
  progress_bar_ = new QProgressBar(progress_);
  progress_bar_->setRange(0, 100);
  auto* cancel = new QPushButton(button, progress_);
  cancel->setObjectName("CancelButton");
  connect(cancel, &QPushButton::clicked, this, [state = state_] { state->cancel_clicked = true; });
  // Closing the window (Escape) counts as Cancel; the window stays until the worker has ended.
  connect(progress_, &QDialog::rejected, this, [this, state = state_] {
    state->cancel_clicked = true;
    if (Busy() && progress_) progress_->show();
  });
  layout->addWidget(progress_label_);
  layout->addWidget(progress_bar_);
  layout->addWidget(cancel, 0, Qt::AlignHCenter);
  progress_->show();
}

void LogsPanel::ShowProgress(const QString& text, int percent) {
  if (!progress_) return;
  progress_label_->setText(text);
  progress_bar_->setValue(percent);
}

void LogsPanel::ShowRows(TLogTable rows) {
  if (worker_.joinable()) worker_.join();
  if (progress_) {
    progress_->hide();
    progress_->deleteLater();
    progress_ = nullptr;
  }
  model_->SetTable(std::move(rows));
  table_->show();
  UpdateActions();
}

void LogsPanel::FinishLoad(std::shared_ptr<TLogTable> rows) {
  ShowRows(std::move(*rows));
  table_->horizontalHeader()->setSortIndicatorShown(false);
  table_->resizeColumnsToContents();
  emit LogsShown();
}

void LogsPanel::ToggleMarks() {
  if (Busy()) return;
  std::set<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows.insert(index.row());
  if (rows.empty() && table_->currentIndex().isValid()) rows.insert(table_->currentIndex().row());
  model_->Edit([&](TLogTable& table) {
    for (int row : rows) {
      if (row >= 0 && static_cast<std::size_t>(row) < table.Rows.size()) {
        table.ToggleMark(static_cast<std::size_t>(row));
      }
    }
  });
  UpdateActions();
}

void LogsPanel::UpdateActions() {
  const TLogTable& table = model_->Table();
  const bool idle = !Busy();
  const int current = table_->currentIndex().isValid() ? table_->currentIndex().row() : -1;
  bool markable = false;
  bool restorable = false;
  if (current >= 0 && static_cast<std::size_t>(current) < table.Rows.size()) {
    const TLogRow& row = table.Rows[static_cast<std::size_t>(current)];
    const TLogRowKind kind = LogRowKind(row[lcAction]);
    markable = kind != TLogRowKind::Information && row[lcMark] != kMarkGone;
    restorable = markable && kind == TLogRowKind::Restorable;
  }
  mark_->setEnabled(idle && (markable || table_->selectionModel()->hasSelection()));
  restore_file_->setEnabled(idle && restorable);
  restore_file_delete_->setEnabled(idle && restorable);
  restore_marked_->setEnabled(idle && table.MarkedRestorable > 0);
  restore_marked_delete_->setEnabled(idle && table.MarkedRestorable > 0);
}

namespace {

TRestoreOptions RestoreOptionsFor(const TLogSource& source, UserDialogs& dialogs,
                                  bool delete_source) {
  TRestoreOptions options;
  options.Folders = source.Folders;
  options.DeleteSource = delete_source;
  options.Archivators = source.Archivators;
  options.AskOverwrite = [&dialogs](const std::string& path) {
    return dialogs.AskOverwrite(Qs(path));
  };
  return options;
}

}  // namespace

void LogsPanel::RestoreCurrent(bool delete_source) {
  const QModelIndex current = table_->currentIndex();
  if (Busy() || !current.isValid()) return;
  TRestoreOptions options = RestoreOptionsFor(source_(), dialogs_, delete_source);
  const TRestoreOutcome outcome = model_->Edit([&](TLogTable& table) {
    return RestoreRow(table, static_cast<std::size_t>(current.row()), options);
  });
  UpdateActions();
  if (outcome != TRestoreOutcome::NotRestorable) ShowResults(options.Batch.ResultLines);
}

void LogsPanel::RestoreMarked(bool delete_source) {
  if (Busy() || model_->Table().MarkedRestorable == 0) return;
  TRestoreOptions options = RestoreOptionsFor(source_(), dialogs_, delete_source);
  const auto lines =
      model_->Edit([&](TLogTable& table) { return RestoreMarkedRows(table, options); });
  UpdateActions();
  ShowResults(lines);
}

void LogsPanel::ShowResults(const std::vector<std::string>& lines) {
  results_ = ResultRows(lines, UiText("Restored").toStdString());
  auto* form = new TShowRestoredForm(results_, this);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->show();
}

}  // namespace bramble
