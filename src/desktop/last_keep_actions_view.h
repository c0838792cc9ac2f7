#pragma once
// "Last Keep Action": the selected job's last log records under the job list, one row per
// record, with the columns "Date", "Time", "Action", "Archiving", "File", "Destination",
// "File Size", "Archive Size".

#include <QTableWidget>
#include <vector>

#include "core/logview/log_table.h"

namespace bramble {

class LastKeepActionsView : public QTableWidget {
  Q_OBJECT

 public:
  explicit LastKeepActionsView(QWidget* parent = nullptr);

  // Shows the rows of the last `kilobytes` KB of `log_file`; no file: the titles only.
  void ShowLog(const std::string& log_file, int kilobytes);
  void ShowRows(const std::vector<TLogRow>& rows);
  void ApplyTexts();
};

}  // namespace bramble
