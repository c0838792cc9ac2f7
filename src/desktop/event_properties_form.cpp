/*
 * Shows one error log row field by field in a detail dialog and steps through its own copy of all
 * rows. The value labels are found again by object name, so kFields drives both building the grid
 * and filling it. ShowRow clamps the index, fills the labels and description, enables the arrow
 * buttons and emits RowShown so the preview list can follow.
 */
#include "desktop/event_properties_form.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/editor/error_preview_rules.h"
#include "desktop/ui_text.h"

namespace bramble {
namespace {

struct Field {
  const char* name;
  const char* caption;
};
// The order here must match the values array in ShowRow; each name becomes its value label's
// object name, "Value" followed by the name.
constexpr Field kFields[] = {
    {"Date", "Date:"},         {"Time", "Time:"},     {"Type", "Type:"}, {"Source", "Source:"},
    {"Category", "Category:"}, {"Code", "Code(ID):"}, {"User", "User:"}, {"Computer", "Computer:"}};

}  // namespace

TEventPropertiesForm::TEventPropertiesForm(std::vector<TErrorLogFields> rows, int current,
                                           QWidget* parent)
    : QDialog(parent), rows_(std::move(rows)) {
  setObjectName("EventPropertiesForm");
  setWindowTitle(UiText("Properties: Event"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int position = 0;
  for (const Field& field : kFields) {
    auto* value = new QLabel(this);
    value->setObjectName(QString("Value") + field.name);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Two fields per grid row: position 5 goes to row 2, its caption in column 2 and its value in
    // column 3.
    grid->addWidget(new QLabel(UiText(field.caption), this), position / 2, (position % 2) * 2);
    grid->addWidget(value, position / 2, (position % 2) * 2 + 1);
    ++position;
  }
  layout->addLayout(grid);
  layout->addWidget(new QLabel(UiText("Description:"), this));
  description_ = new QPlainTextEdit(this);
  description_->setObjectName("Description");
  description_->setReadOnly(true);
  layout->addWidget(description_, 1);

  auto* buttons = new QHBoxLayout;
  previous_ = new QPushButton(QString::fromUtf8("\u25B2"), this);
  previous_->setObjectName("PreviousButton");
  previous_->setToolTip(UiText("Previous"));
  next_ = new QPushButton(QString::fromUtf8("\u25BC"), this);
  next_->setObjectName("NextButton");
  next_->setToolTip(UiText("Next"));
  auto* copy = new QPushButton(UiText("Copy"), this);
  copy->setObjectName("CopyButton");
  auto* close = new QPushButton(UiText("Close"), this);
  close->setObjectName("CloseButton");
  buttons->addWidget(previous_);
  buttons->addWidget(next_);
  buttons->addWidget(copy);
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(previous_, &QPushButton::clicked, this, [this] { Previous(); });
  connect(next_, &QPushButton::clicked, this, [this] { Next(); });
  connect(copy, &QPushButton::clicked, this, [this] { CopyEntry(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  resize(460, 360);
  ShowRow(current);
}

QLabel* TEventPropertiesForm::Value(const char* field) const {
  // Looks the label up by the object name set in the constructor; a name not in kFields gives
  // null.
  return findChild<QLabel*>(QString("Value") + field);
}

void TEventPropertiesForm::ShowRow(int row) {
  // With no rows nothing is shown and current_ keeps its value.
  if (rows_.empty()) return;
  // Any index is clamped: 7 on five rows shows row 4, and -1 shows row 0.
  current_ = std::clamp(row, 0, static_cast<int>(rows_.size()) - 1);
  const TEventProperties p = EventPropertiesOf(rows_[static_cast<std::size_t>(current_)]);
  const std::string* values[] = {&p.Date,     &p.Time, &p.Type, &p.Source,
                                 &p.Category, &p.Code, &p.User, &p.Computer};
  std::size_t i = 0;
  for (const Field& field : kFields)
    Value(field.name)->setText(QString::fromStdString(*values[i++]));
  description_->setPlainText(QString::fromStdString(p.Description));
  previous_->setEnabled(current_ > 0);
  next_->setEnabled(current_ + 1 < static_cast<int>(rows_.size()));
  // Emitted even when the row did not change, and once from the constructor, before any caller can
  // have connected to it.
  emit RowShown(current_);
}

void TEventPropertiesForm::CopyEntry() const {
  // Copies the row now shown, as text built from the same properties the window displays.
  if (rows_.empty()) return;
  const TEventProperties p = EventPropertiesOf(rows_[static_cast<std::size_t>(current_)]);
  QApplication::clipboard()->setText(QString::fromStdString(EventPropertiesText(p)));
}

}  // namespace bramble
