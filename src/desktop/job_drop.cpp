#include "desktop/job_drop.h"

#include <QFileInfo>

namespace bramble {

QStringList DroppedJobFolders(const QList<QUrl>& urls) {
  QStringList folders;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    const QFileInfo info(url.toLocalFile());
    // A vanished item cannot say whether it was a folder: no job is made for a guess.
    if (!info.exists()) continue;
    folders << (info.isDir() ? info.absoluteFilePath() : info.absolutePath());
  }
  return folders;
}

}  // namespace bramble
