// The windows the settings view opens. The archiver list and the do-not-zip extensions are given
// back to the view; the archiver list is kept in its file as soon as it changes. The event list and
// the address book are the program's own, kept in their files at every change.
#include <QComboBox>
#include <QTabWidget>

#include "core/naming/archivator_list.h"
#include "core/notify/notify_event.h"
#include "core/settings/runtime_settings.h"
#include "core/text/language.h"
#include "desktop/main_form.h"
#include "desktop/new_archivator_form.h"
#include "desktop/new_extentions_form.h"
#include "desktop/notify_event_settings_form.h"
#include "desktop/select_contact_form.h"
#include "desktop/settings_messages_page.h"
#include "desktop/settings_panel.h"
#include "desktop/settings_program_page.h"
#include "desktop/smtp_settings_form.h"
#include "desktop/ui_text.h"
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

namespace bramble {

void TForm1::ApplyNotifySettings() {
  SettingsPanel1->MessagesPage()->Store(FSettings);
  // Only the notification values: the other pages take effect when the settings are stored.
  bramble::Settings runtime = *RuntimeSettings();
  runtime.NotifyBySound = FSettings.NotifyBySound;
  runtime.NotifyByEmail = FSettings.NotifyByEmail;
  StoreSmtpServerValues(SmtpServerValuesOf(FSettings), runtime);
  InstallRuntimeSettings(runtime);
}

void TForm1::EditSmtpSettings() {
  TSMTPSettingsForm window(SmtpServerValuesOf(FSettings), *Loop, &Dialogs(), this);
  if (window.exec() != QDialog::Accepted) return;
  StoreSmtpServerValues(window.Values(), FSettings);
  ApplyNotifySettings();
}

void TForm1::EditContactList() {
  TSelectContactForm book(FNotify.Contacts, FNotify.Events, FSettings.ProgramFolder,
                          TSelectContactForm::TUse::kEditBook, {}, &Dialogs(), this);
  book.exec();
  // Renamed or deleted contacts change the events that named them.
  SettingsPanel1->SetEvents(FNotify.Events);
}

void TForm1::EditEvent(int index, int page) {
  if (index < 0 || index >= FNotify.Events.Count()) return;
  const TBSWEventItem& item = FNotify.Events[index];
  const std::string name = LanguageText(item.EventCode());
  TNotifyEventSettingsForm window(
      name.empty() ? QString::number(item.EventCode()) : QString::fromStdString(name),
      {item.EnabledSound, item.EnabledEmail, item.SoundFile, item.Email}, FNotify.Contacts,
      FNotify.Events, FSettings.ProgramFolder, &Dialogs(), this);
  window.Pages()->setCurrentIndex(page);
  if (window.exec() != QDialog::Accepted) {
    SettingsPanel1->SetEvents(FNotify.Events);
    return;
  }
  const EventNotifyValues values = window.Values();
  {
    const auto lock = LockNotifyListsForChange();
    TBSWEventItem& changed = FNotify.Events[index];
    changed.EnabledSound = values.enabled_sound;
    changed.EnabledEmail = values.enabled_email;
    changed.SoundFile = values.sound_file;
    changed.Email = values.contact;
  }
  EventsChanged();
}

void TForm1::ToggleEventFlag(int index, int flag) {
  if (index < 0 || index >= FNotify.Events.Count()) return;
  {
    const auto lock = LockNotifyListsForChange();
    TBSWEventItem& item = FNotify.Events[index];
    switch (flag) {
      case SettingsMessagesPage::kEnabledFlag:
        item.Enabled = !item.Enabled;
        break;
      // The sound and mail marks of an event that is off stay as they are.
      case SettingsMessagesPage::kSoundFlag:
        if (!item.Enabled) return;
        item.EnabledSound = !item.EnabledSound;
        break;
      case SettingsMessagesPage::kEmailFlag:
        if (!item.Enabled) return;
        item.EnabledEmail = !item.EnabledEmail;
        break;
      default:
        return;
    }
  }
  EventsChanged();
}

void TForm1::EventsChanged() {
  const std::string path = FSettings.ProgramFolder + kEventListFileName;
  if (!FNotify.Events.SaveToFile(path)) {
    Dialogs().Warn(UiText("Cannot write ") + QString::fromStdString(path));
  }
  SettingsPanel1->SetEvents(FNotify.Events);
}

}  // namespace bramble
