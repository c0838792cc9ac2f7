/*
 * Shows the error log rows and the saved screenshots in a dialog, copied from the catcher once at
 * construction and not refreshed afterwards. A stacked widget switches between a two-tab page of
 * tables and a scroll area holding the selected screenshot at full size. Selecting an error row
 * selects its matching screenshot row, which in turn refreshes the watermarked thumbnail and the
 * full-size picture. An event filter turns clicks on the pictures and Enter in the lists into
 * toggling the full view or opening the event properties.
 */
#include "desktop/error_preview_form.h"

#include <algorithm>
#include <iterator>

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/editor/error_preview_rules.h"
#include "desktop/error_catcher.h"
#include "desktop/event_properties_form.h"
#include "desktop/ui_text.h"

namespace bramble {
namespace {

// The first title is blank because column 0 holds only the new-or-sent icon; FillMessages puts
// field c of a row under title c, so field order and title order go together.
constexpr const char* kMessageColumns[] = {"",
                                           "Type",
                                           "Data",
                                           "Time",
                                           "Source",
                                           "Description",
                                           "Computer",
                                           "User",
                                           "Category",
                                           "Code(ID)",
                                           "Total Memory",
                                           "Free Memory",
                                           "Process Memory",
                                           "Peak Process Memory"};
// Used both as the box the thumbnail is scaled into and as the thumbnail label's minimum size.
constexpr QSize kThumbnailSize(320, 240);

// Fresh marks a row not yet sent to the support team.
QIcon MarkIcon(bool fresh) {
  return QIcon(fresh ? ":/icons/error_new.svg" : ":/icons/error_sent.svg");
}

QTableWidget* NewTable(const char* name, QWidget* parent) {
  auto* table = new QTableWidget(parent);
  table->setObjectName(name);
  // Read-only cells, whole-row single selection: the current row is the only selection the form
  // reads.
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->verticalHeader()->hide();
  return table;
}

QWidget* LegendRow(bool fresh, const char* text, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* icon = new QLabel(row);
  icon->setPixmap(MarkIcon(fresh).pixmap(16, 16));
  layout->addWidget(icon);
  layout->addWidget(new QLabel(UiText(text), row), 1);
  return row;
}

// The picture scaled into the thumbnail's box with the red watermark across it, so that a
// picture of a window is never taken for the window itself.
QPixmap Watermarked(const QPixmap& picture) {
  QPixmap scaled = picture.scaled(kThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&scaled);
  QFont font = painter.font();
  font.setBold(true);
  // Letters about an eighth of the picture width, never under 12 pixels: a 320-wide thumbnail gets
  // 40-pixel text.
  font.setPixelSize(std::max(12, scaled.width() / 8));
  painter.setFont(font);
  // Alpha 160 of 255 lets the picture show through the red text.
  painter.setPen(QColor(255, 0, 0, 160));
  painter.drawText(scaled.rect(), Qt::AlignCenter, QStringLiteral("SCREENSHOT"));
  return scaled;
}

}  // namespace

TErrorPreviewForm::TErrorPreviewForm(const TErrorCatcher& catcher, QWidget* parent)
    : QDialog(parent),
      folder_(catcher.LogFolder()),
      program_(catcher.ProgramName()),
      rows_(catcher.Listing().Rows),
      files_(catcher.Screenshots()) {
  setObjectName("ErrorPreviewForm");
  setWindowTitle(UiText("Preview Errors"));
  auto* layout = new QVBoxLayout(this);
  stack_ = new QStackedWidget(this);
  layout->addWidget(stack_, 1);

  pages_ = new QTabWidget;
  pages_->setObjectName("Pages");
  auto* message_page = new QWidget;
  auto* message_layout = new QVBoxLayout(message_page);
  messages_ = NewTable("MessagesGrid", message_page);
  message_layout->addWidget(messages_, 1);
  message_layout->addWidget(
      LegendRow(true, "New message, did not sent to the support team", message_page));
  message_layout->addWidget(LegendRow(
      false,
      "It is not critical information or this message already sent to the support team by email",
      message_page));
  pages_->addTab(message_page, UiText("Messages"));

  auto* shot_page = new QWidget;
  auto* shot_layout = new QVBoxLayout(shot_page);
  auto* splitter = new QSplitter(shot_page);
  screenshots_ = NewTable("ScreenshotsGrid", splitter);
  thumbnail_ = new QLabel(splitter);
  thumbnail_->setObjectName("Thumbnail");
  thumbnail_->setAlignment(Qt::AlignCenter);
  thumbnail_->setMinimumSize(kThumbnailSize);
  thumbnail_->setCursor(Qt::PointingHandCursor);
  splitter->addWidget(screenshots_);
  splitter->addWidget(thumbnail_);
  shot_layout->addWidget(splitter, 1);
  delete_ = new QPushButton(UiText("Delete screenshot"), shot_page);
  delete_->setObjectName("DeleteScreenshotButton");
  auto* shot_buttons = new QHBoxLayout;
  shot_buttons->addWidget(delete_);
  shot_buttons->addStretch(1);
  shot_layout->addLayout(shot_buttons);
  pages_->addTab(shot_page, UiText("Screenshots"));
  stack_->addWidget(pages_);

  full_area_ = new QScrollArea;
  full_area_->setObjectName("FullPicture");
  full_picture_ = new QLabel;
  full_picture_->setCursor(Qt::PointingHandCursor);
  full_area_->setWidget(full_picture_);
  stack_->addWidget(full_area_);

  auto* buttons = new QHBoxLayout;
  send_ = new QPushButton(UiText("Send by Email"), this);
  send_->setObjectName("SendByEmailButton");
  auto* close = new QPushButton(UiText("Close"), this);
  close->setObjectName("CloseButton");
  buttons->addStretch(1);
  buttons->addWidget(send_);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  // The two picture labels are watched for mouse releases; the lists and the scroll area are
  // watched for Enter.
  for (QObject* watched : {static_cast<QObject*>(messages_), static_cast<QObject*>(screenshots_),
                           static_cast<QObject*>(thumbnail_), static_cast<QObject*>(full_picture_),
                           static_cast<QObject*>(full_area_)}) {
    watched->installEventFilter(this);
  }
  connect(send_, &QPushButton::clicked, this, &QDialog::accept);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteScreenshot(); });
  connect(messages_, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { OpenProperties(row); });
  connect(screenshots_, &QTableWidget::cellDoubleClicked, this,
          [this](int, int) { ToggleFullSize(); });
  connect(messages_, &QTableWidget::currentCellChanged, this,
          [this](int row) { SelectError(row); });
  // Any change of the current screenshot row, including one made by SelectError, refreshes the
  // pictures.
  connect(screenshots_, &QTableWidget::currentCellChanged, this, [this] { ShowThumbnail(); });

  // Screenshots are filled first, so the error selection that FillMessages makes can already find
  // its screenshot row.
  FillScreenshots();
  FillMessages();
  resize(900, 520);
}

void TErrorPreviewForm::FillMessages() {
  messages_->setColumnCount(static_cast<int>(std::size(kMessageColumns)));
  QStringList titles;
  for (const char* title : kMessageColumns) titles << UiText(title);
  messages_->setHorizontalHeaderLabels(titles);
  messages_->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < messages_->rowCount(); ++r) {
    const TErrorLogFields& row = rows_[static_cast<std::size_t>(r)];
    // Column 0 carries only the icon; kNewErrorMark at the start of field 0 marks an unsent row,
    // so field 0 never shows as text.
    auto* mark = new QTableWidgetItem(MarkIcon(row[0].starts_with(kNewErrorMark)), QString());
    messages_->setItem(r, 0, mark);
    for (std::size_t c = 1; c < row.size(); ++c) {
      messages_->setItem(r, static_cast<int>(c),
                         new QTableWidgetItem(QString::fromStdString(row[c])));
    }
  }
  messages_->resizeColumnsToContents();
  // Selecting the last row at column 1 fires currentCellChanged, which also selects its screenshot
  // through SelectError.
  if (!rows_.empty()) messages_->setCurrentCell(static_cast<int>(rows_.size()) - 1, 1);
}

void TErrorPreviewForm::FillScreenshots() {
  screenshots_->setColumnCount(2);
  screenshots_->setHorizontalHeaderLabels({UiText("Size"), UiText("Name")});
  screenshots_->setRowCount(static_cast<int>(files_.size()));
  for (int r = 0; r < screenshots_->rowCount(); ++r) {
    const TScreenshotFile& file = files_[static_cast<std::size_t>(r)];
    auto* size = new QTableWidgetItem(QString::fromStdString(ScreenshotSizeText(file.Size)));
    size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    screenshots_->setItem(r, 0, size);
    screenshots_->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(file.Name)));
  }
  screenshots_->resizeColumnsToContents();
  screenshots_->horizontalHeader()->setStretchLastSection(true);
  // Selecting the last file fires currentCellChanged and so shows its thumbnail; Delete is enabled
  // only while files are present.
  if (!files_.empty()) screenshots_->setCurrentCell(static_cast<int>(files_.size()) - 1, 0);
  delete_->setEnabled(!files_.empty());
}

void TErrorPreviewForm::SelectError(int row) {
  // Out-of-range rows, such as the -1 Qt reports when the current cell is cleared, are ignored.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  const int shot = ScreenshotRowForError(rows_[static_cast<std::size_t>(row)], program_, files_);
  // An error with no matching screenshot leaves the current screenshot selection as it is.
  if (shot >= 0) screenshots_->setCurrentCell(shot, 0);
}

QString TErrorPreviewForm::SelectedScreenshotPath() const {
  const int row = screenshots_->currentRow();
  // No current row gives an empty path, which the callers treat as nothing selected.
  if (row < 0 || row >= static_cast<int>(files_.size())) return {};
  return QString::fromStdString(folder_ + files_[static_cast<std::size_t>(row)].Name);
}

void TErrorPreviewForm::ShowThumbnail() {
  const QPixmap picture(SelectedScreenshotPath());
  // A missing or unreadable file clears only the thumbnail; the full-size label keeps its previous
  // picture.
  if (picture.isNull()) {
    thumbnail_->clear();
    return;
  }
  thumbnail_->setPixmap(Watermarked(picture));
  full_picture_->setPixmap(picture);
  // The label takes the picture's size so the scroll area can scroll over all of it.
  full_picture_->adjustSize();
}

bool TErrorPreviewForm::FullSize() const {
  return stack_->currentWidget() == full_area_;
}

void TErrorPreviewForm::ToggleFullSize() {
  // Going to full size needs a selected screenshot; going back to the lists is always allowed.
  if (!FullSize() && SelectedScreenshotPath().isEmpty()) return;
  stack_->setCurrentWidget(FullSize() ? static_cast<QWidget*>(pages_) : full_area_);
}

void TErrorPreviewForm::DeleteScreenshot() {
  const int row = screenshots_->currentRow();
  const QString path = SelectedScreenshotPath();
  // The row is dropped only after the file is really deleted; files_ and the table rows share
  // indices, so both then lose the same row.
  if (path.isEmpty() || !QFile::remove(path)) return;
  files_.erase(files_.begin() + row);
  screenshots_->removeRow(row);
  delete_->setEnabled(!files_.empty());
  // Refreshes the pictures for whatever row is now current, clearing the thumbnail when none is
  // left.
  ShowThumbnail();
}

TEventPropertiesForm* TErrorPreviewForm::OpenProperties(int row, bool modal) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  // The properties window gets its own copy of all rows so it can step through them, and it is
  // deleted when closed.
  auto* form = new TEventPropertiesForm(rows_, row, this);
  form->setAttribute(Qt::WA_DeleteOnClose);
  // Stepping in the detail window moves the list along.
  connect(form, &TEventPropertiesForm::RowShown, this,
          [this](int shown) { messages_->setCurrentCell(shown, 1); });
  // Non-modal hands the open window back to the caller; modal waits for it and returns null, since
  // the window deletes itself on close.
  if (!modal) {
    form->show();
    return form;
  }
  form->exec();
  return nullptr;
}

bool TErrorPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      (watched == thumbnail_ || watched == full_picture_)) {
    ToggleFullSize();
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter is consumed in both lists and the scroll area so it goes no further; on the picture
    // labels it is passed on to the dialog.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == messages_) OpenProperties(messages_->currentRow());
      if (watched == screenshots_ || watched == full_area_) ToggleFullSize();
      if (watched != thumbnail_ && watched != full_picture_) return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace bramble
