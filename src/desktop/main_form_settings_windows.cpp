// The archiver list and the do-not-zip extensions, edited in their own windows and given back to
// the settings view; the archiver list is kept in its file as soon as it changes.
#include <QComboBox>

#include "core/naming/archivator_list.h"
#include "desktop/main_form.h"
#include "desktop/new_archivator_form.h"
#include "desktop/new_extentions_form.h"
#include "desktop/settings_panel.h"
#include "desktop/settings_program_page.h"
#include "desktop/user_dialogs.h"

namespace bramble {

void TForm1::EditArchivators() {
  SettingsProgramPage* page = SettingsPanel1->ProgramPage();
  const std::vector<TArchivatorItem> before = page->Archivators();
  const QComboBox* choice = page->ArchivatorChoice();
  const std::string selected =
      choice->currentIndex() >= 0 ? choice->currentText().toStdString() : std::string();
  const ArchivatorEditorResult result = bramble::EditArchivators(this, before, selected, &Dialogs());

  // Finds and deletions count even when the window was cancelled.
  if (result.items != before) {
    TArchivatorList list;
    for (const TArchivatorItem& item : result.items) {
      TArchivatorItem& copy = list[list.Add()];
      copy = item;
      copy.Owner = &list;
    }
    std::string error;
    if (!list.SaveToFile(FSettings.ProgramFolder + kArchivatorsFileName, &error)) {
      Dialogs().Warn(QString::fromStdString(error));
    }
    SettingsPanel1->SetArchivators(list);
  }
  if (result.accepted) page->SelectArchivator(result.chosen);
}

void TForm1::EditDontZipExtensions() {
  SettingsProgramPage* page = SettingsPanel1->ProgramPage();
  if (auto entries = bramble::EditDontZipExtensions(this, page->DontZipEntryList())) {
    page->SetDontZipEntries(*entries);
  }
}

}  // namespace bramble
