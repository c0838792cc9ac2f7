/*
 * A read-only table that shows one row per log record, taking only the log columns listed in
 * kShownColumns, with its titles looked up through UiText so that ApplyTexts can set them again
 * after a language change. ShowLog reads the tail of a log file through LoadLastActions and hands
 * the rows to ShowRows. ShowRows rebuilds every cell and then scrolls to the last row.
 */
#include "desktop/last_keep_actions_view.h"

#include <QHeaderView>

#include "core/logview/last_actions.h"
#include "desktop/ui_text.h"

namespace bramble {
namespace {

// The log table's columns the pane shows, in order (the mark column is left out).
constexpr TLogColumn kShownColumns[] = {lcDate, lcTime,        lcAction,   lcArchiving,
                                        lcFile, lcDestination, lcFileSize, lcArchiveSize};
// Must keep the order and count of kShownColumns: title i heads the column that shows
// kShownColumns[i].
constexpr const char* kTitles[] = {"Date", "Time",        "Action",    "Archiving",
                                   "File", "Destination", "File Size", "Archive Size"};

}  // namespace

LastKeepActionsView::LastKeepActionsView(QWidget* parent) : QTableWidget(parent) {
  // The column count is taken from kShownColumns, so the column index c used in ShowRows is always
  // a valid index into that array.
  setColumnCount(static_cast<int>(std::size(kShownColumns)));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  ApplyTexts();
}

void LastKeepActionsView::ApplyTexts() {
  QStringList titles;
  for (const char* title : kTitles) titles << UiText(title);
  setHorizontalHeaderLabels(titles);
}

void LastKeepActionsView::ShowLog(const std::string& log_file, int kilobytes) {
  // An empty path passes an empty vector, so ShowRows sets the row count to zero and only the
  // titles remain.
  ShowRows(log_file.empty() ? std::vector<TLogRow>{} : LoadLastActions(log_file, kilobytes));
}

void LastKeepActionsView::ShowRows(const std::vector<TLogRow>& rows) {
  setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < rowCount(); ++r) {
    const TLogRow& row = rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < columnCount(); ++c) {
      // View column c reads log column kShownColumns[c], so column 0 shows lcDate and column 4
      // shows lcFile. The table takes ownership of each new item.
      setItem(r, c, new QTableWidgetItem(QString::fromStdString(row[kShownColumns[c]])));
    }
  }
  // The newest record is the one the user looks for.
  if (rowCount() > 0) scrollToBottom();
}

}  // namespace bramble
