#pragma once
// Pictures of the main window for the documentation: each view, each settings page and the
// windows they open, as PNG files.

#include <QString>

namespace bramble {

class TForm1;

// Shows `form`, switches through its five views and the settings pages and saves each into
// `folder` (created when missing); whether every picture was written.
bool SaveScreenshots(TForm1& form, const QString& folder);

}  // namespace bramble
