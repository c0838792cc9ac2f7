/*
 * Builds the notification settings page: sound and mail switches, SMTP and contact buttons passed
 * on as signals, and a four-column tree with one row per event. Clicks, double-clicks, Enter and
 * Space on the tree become signals carrying the row index, which equals the event's index in the
 * list given to SetEvents. The page never changes an event itself; the owner has to update its
 * list and call SetEvents again to show the result. Load and Store cover only the two checkboxes.
 */
#include "desktop/settings_messages_page.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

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
  events_->setObjectName("EventList");
  events_->setHeaderLabels({QString(), UiText("Event"), UiText("Sound"), UiText("Email")});
  // Rows are flat top-level items, so indexOfTopLevelItem is the event index.
  events_->setRootIsDecorated(false);
  events_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Lets eventFilter see key presses before the tree handles them.
  events_->installEventFilter(this);
  layout->addWidget(sound_, 0, 0);
  layout->addWidget(email_, 1, 0);
  layout->addWidget(smtp_, 1, 1);
  layout->addWidget(new QLabel(UiText("Event List:")), 2, 0);
  layout->addWidget(events_, 3, 0, 1, 3);
  layout->addWidget(contacts_, 4, 0, Qt::AlignLeft);
  layout->setColumnStretch(2, 1);
  connect(smtp_, &QPushButton::clicked, this, &SettingsMessagesPage::SmtpSettingsClicked);
  connect(contacts_, &QPushButton::clicked, this, &SettingsMessagesPage::ContactListClicked);
  connect(events_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
    const int index = events_->indexOfTopLevelItem(item);
    // A click on the name column emits nothing; each mark column maps to its own flag.
    if (column == kEnabledColumn) emit EventFlagToggled(index, kEnabledFlag);
    if (column == kSoundColumn) emit EventFlagToggled(index, kSoundFlag);
    if (column == kEmailColumn) emit EventFlagToggled(index, kEmailFlag);
  });
  connect(events_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
    // A double-click on the mail column opens page 1; any other column, the name included, opens
    // page 0.
    emit EventEditRequested(events_->indexOfTopLevelItem(item), column == kEmailColumn ? 1 : 0);
  });
}

bool SettingsMessagesPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == events_ && event->type() == QEvent::KeyPress) {
    // With no current item the index is -1, so Enter and Space fall through to the tree's normal
    // handling.
    const int index = events_->indexOfTopLevelItem(events_->currentItem());
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (index >= 0 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      emit EventEditRequested(index, 0);
      // Returning true keeps the tree from also acting on the key.
      return true;
    }
    if (index >= 0 && key == Qt::Key_Space) {
      emit EventFlagToggled(index, kEnabledFlag);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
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
  // Read before clear, which drops the current item.
  const int current = events_->indexOfTopLevelItem(events_->currentItem());
  events_->clear();
  const auto mark = [](bool on) { return QString(on ? "+" : "-"); };
  for (int i = 0; i < events.Count(); ++i) {
    const TBSWEventItem& item = events[i];
    // An event's name is the language text numbered by its code.
    const std::string name = LanguageText(item.EventCode());
    auto* row = new QTreeWidgetItem(events_);
    row->setText(kEnabledColumn, mark(item.Enabled));
    row->setText(kNameColumn,
                 name.empty() ? QString::number(item.EventCode()) : QString::fromStdString(name));
    row->setText(kSoundColumn, mark(item.EnabledSound));
    row->setToolTip(kSoundColumn, QString::fromStdString(item.SoundFile));
    row->setText(kEmailColumn, mark(item.EnabledEmail));
    row->setToolTip(kEmailColumn, QString::fromStdString(item.Email));
    for (int c : {kEnabledColumn, kSoundColumn, kEmailColumn}) row->setTextAlignment(c, Qt::AlignCenter);
  }
  events_->resizeColumnToContents(kEnabledColumn);
  events_->resizeColumnToContents(kNameColumn);
  if (events_->topLevelItemCount() > 0) {
    // Example: with the current row at 5 and only 3 events now, row 2 becomes current; with no
    // current row (-1), row 0 does.
    events_->setCurrentItem(
        events_->topLevelItem(std::clamp(current, 0, events_->topLevelItemCount() - 1)));
  }
}

}  // namespace bramble
