#include "desktop/settings_messages_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "core/notify/event_list.h"
#include "core/text/language.h"
#include "desktop/ui_text.h"

namespace bramble {

SettingsMessagesPage::SettingsMessagesPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QGridLayout(this);
  sound_ = new QCheckBox(UiText("Play sound when event occurs"));
  email_ = new QCheckBox(UiText("Send messages by E-Mail"));
  smtp_ = new QPushButton(UiText("SMTP settings"));
  contacts_ = new QPushButton(UiText("Contact List"));
  events_ = new QTreeWidget;
  events_->setHeaderLabels({UiText("Event"), UiText("Sound"), UiText("Email")});
  events_->setRootIsDecorated(false);
  events_->setSelectionMode(QAbstractItemView::NoSelection);
  layout->addWidget(sound_, 0, 0);
  layout->addWidget(email_, 1, 0);
  layout->addWidget(smtp_, 1, 1);
  layout->addWidget(new QLabel(UiText("Event List:")), 2, 0);
  layout->addWidget(events_, 3, 0, 1, 3);
  layout->addWidget(contacts_, 4, 0, Qt::AlignLeft);
  layout->setColumnStretch(2, 1);
  connect(smtp_, &QPushButton::clicked, this, &SettingsMessagesPage::SmtpSettingsClicked);
  connect(contacts_, &QPushButton::clicked, this, &SettingsMessagesPage::ContactListClicked);
}

void SettingsMessagesPage::Load(const Settings& settings) {
  sound_->setChecked(settings.NotifyBySound);
  email_->setChecked(settings.NotifyByEmail);
}

void SettingsMessagesPage::Store(Settings& settings) const {
  settings.NotifyBySound = sound_->isChecked();
  settings.NotifyByEmail = email_->isChecked();
}

void SettingsMessagesPage::SetEvents(const TBSWEventList& events) {
  events_->clear();
  for (int i = 0; i < events.Count(); ++i) {
    const TBSWEventItem* item = &events[i];
    // An event's name is the language text numbered by its code.
    const std::string name = LanguageText(item->EventCode());
    auto* row = new QTreeWidgetItem(events_);
    row->setText(0,
                 name.empty() ? QString::number(item->EventCode()) : QString::fromStdString(name));
    row->setText(1, item->EnabledSound ? QString::fromStdString(item->SoundFile) : QString());
    row->setText(2, item->EnabledEmail ? QString::fromStdString(item->Email) : QString());
    row->setCheckState(0, item->Enabled ? Qt::Checked : Qt::Unchecked);
    // Read-only here: the check mark shows whether the event is on, it does not change it.
    row->setFlags(Qt::ItemIsEnabled);
  }
}

}  // namespace bramble
