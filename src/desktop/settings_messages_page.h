#pragma once
// The "Messages" page of the settings: sound and mail notification switches, the buttons of the
// SMTP and contact windows, and the configured events.

#include <QWidget>

#include "core/settings/settings.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace bramble {

class TBSWEventList;

class SettingsMessagesPage : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsMessagesPage(QWidget* parent = nullptr);

  void Load(const Settings& settings);
  void Store(Settings& settings) const;
  // Shows the events with their names in the current language and "+" or "-" for their enabled,
  // sound and mail switches; the current row stays.
  void SetEvents(const TBSWEventList& events);

  enum TEventFlag { kEnabledFlag = 0, kSoundFlag, kEmailFlag };
  // The grid's columns.
  enum TEventColumn { kEnabledColumn = 0, kNameColumn, kSoundColumn, kEmailColumn };

  QCheckBox* NotifyBySound() const { return sound_; }
  QCheckBox* NotifyByEmail() const { return email_; }
  QPushButton* SmtpButton() const { return smtp_; }
  QPushButton* ContactsButton() const { return contacts_; }
  QTreeWidget* Events() const { return events_; }

 signals:
  void SmtpSettingsClicked();
  void ContactListClicked();
  // A click on a mark (or Space for the enabled mark) asks to switch that flag of event `index`.
  void EventFlagToggled(int index, int flag);
  // A double-click or Enter asks for the event's settings window on `page` (0 sound, 1 mail).
  void EventEditRequested(int index, int page);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCheckBox* sound_ = nullptr;
  QCheckBox* email_ = nullptr;
  QPushButton* smtp_ = nullptr;
  QPushButton* contacts_ = nullptr;
  QTreeWidget* events_ = nullptr;
};

}  // namespace bramble
