#pragma once
// What a drop of files and folders from a file manager asks of the job list: one work folder per
// dropped item, the folder itself or, for a file, the folder holding it.

#include <QList>
#include <QStringList>
#include <QUrl>

namespace bramble {

// The work folders for the dropped `urls`, in their order. Items that are not local, or no longer
// exist, give none.
QStringList DroppedJobFolders(const QList<QUrl>& urls);

}  // namespace bramble
