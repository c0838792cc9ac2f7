#include "desktop/screenshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>

#include "desktop/main_form.h"
#include "desktop/settings_panel.h"

namespace bramble {
namespace {

bool Save(TForm1& form, const QString& folder, const QString& name) {
  // Layout and painting happen in the event loop.
  QCoreApplication::processEvents();
  return form.grab().save(QDir(folder).filePath(name + ".png"), "PNG");
}

}  // namespace

bool SaveScreenshots(TForm1& form, const QString& folder) {
  if (!QDir().mkpath(folder)) return false;
  form.show();
  const char* views[TForm1::kViewCount] = {"job-list", "logs", "settings", "statistics", "schedule"};
  bool all = true;
  for (int v = 0; v < TForm1::kViewCount; ++v) {
    form.ShowView(static_cast<TForm1::TView>(v));
    all = Save(form, folder, QString("view-%1-%2").arg(v + 1).arg(views[v])) && all;
  }
  form.ShowView(TForm1::kViewSettings);
  QTabWidget* pages = form.Settings()->Pages();
  for (int p = 0; p < pages->count(); ++p) {
    pages->setCurrentIndex(p);
    all = Save(form, folder, QString("settings-%1").arg(p + 1)) && all;
  }
  form.ShowView(TForm1::kViewJobList);
  return all;
}

}  // namespace bramble
