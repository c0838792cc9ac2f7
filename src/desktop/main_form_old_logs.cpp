// The question about job logs of the older format, at start and from the Logs settings page.

#include <QStringList>

#include "core/editor/log_conversion_answer.h"
#include "desktop/log_convert_form.h"
#include "desktop/main_form.h"
#include "desktop/settings_panel.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"

namespace bramble {

void TForm1::AskAboutOldLogs() {
  if (FClosing || FClosed) return;
  // The page's other values stay as the user left them.
  SettingsPanel1->Store(FSettings);
  if (ApplyLogConversionAnswer(Dialogs().AskConvertOldLogs(), FSettings)) {
    TLogFileConvertForm form(FSettings.LogPath, this);
    const TLogConversion result = form.Run();
    FSettings.IsConvertedOldLogsToNewFormat = true;
    if (!result.errors.empty()) {
      QStringList lines;
      for (const std::string& error : result.errors) lines << QString::fromStdString(error);
      Dialogs().Warn(lines.join("\n"));
    }
  }
  SettingsPanel1->Load(FSettings);
}

}  // namespace bramble
