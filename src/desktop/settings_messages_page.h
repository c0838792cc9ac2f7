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
  // Shows the events with their names in the current language, their sound and their contact.
  void SetEvents(const TBSWEventList& events);

  QCheckBox* NotifyBySound() const { return sound_; }
  QCheckBox* NotifyByEmail() const { return email_; }
  QPushButton* SmtpButton() const { return smtp_; }
  QPushButton* ContactsButton() const { return contacts_; }
  QTreeWidget* Events() const { return events_; }

 signals:
  void SmtpSettingsClicked();
  void ContactListClicked();

 private:
  QCheckBox* sound_ = nullptr;
  QCheckBox* email_ = nullptr;
  QPushButton* smtp_ = nullptr;
  QPushButton* contacts_ = nullptr;
  QTreeWidget* events_ = nullptr;
};

}  // namespace bramble
