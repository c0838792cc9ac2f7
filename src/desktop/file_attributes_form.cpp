/*
 * Builds a read-only dialog of title and value rows from one lstat call on a path, and tests
 * whether a log row's text names an entry on disk. The constructor turns the stat fields into text
 * with the helpers above and adds each row through AddRow into form_. When lstat fails, only the
 * path and the error text appear. Value searches the same layout by title text, so every row must
 * stay a title plus a QLabel value for it to be found. Because lstat does not follow links, a
 * symbolic link is described as itself, not as its target.
 */
#include "desktop/file_attributes_form.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <cerrno>

#include "desktop/ui_text.h"
#include "platform/fs/file_result.h"

namespace bramble {
namespace {

// Uses only the type bits of st_mode. Sockets, FIFOs and devices all fall through to "Special
// file".
QString KindText(mode_t mode) {
  if (S_ISREG(mode)) return UiText("File");
  if (S_ISDIR(mode)) return UiText("Folder");
  if (S_ISLNK(mode)) return UiText("Link");
  return UiText("Special file");
}

// "rwxr-x---" with the set-ID and sticky bits where they are.
QString RightsText(mode_t mode) {
  // Nine dashes plus the terminating null fill the ten chars. Each set permission bit replaces its
  // dash with the letter at the same place in "rwxrwxrwx".
  char text[10] = "---------";
  const mode_t bits[9] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP,
                          S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
  for (int i = 0; i < 9; ++i) {
    if (mode & bits[i]) text[i] = "rwxrwxrwx"[i];
  }
  // The set-ID and sticky bits share a column with execute: lower case when execute is also set,
  // upper case when it is not. Example: mode 04755 gives "rwsr-xr-x (4755)", and 04644 gives
  // "rwSr--r-- (4644)".
  if (mode & S_ISUID) text[2] = (mode & S_IXUSR) ? 's' : 'S';
  if (mode & S_ISGID) text[5] = (mode & S_IXGRP) ? 's' : 'S';
  if (mode & S_ISVTX) text[8] = (mode & S_IXOTH) ? 't' : 'T';
  // The octal part keeps only the permission and special bits (07777), zero-padded to four digits,
  // so 0644 shows as "0644".
  return QString::fromLatin1(text) + QString(" (%1)").arg(mode & 07777, 4, 8, QChar('0'));
}

QString OwnerText(uid_t uid) {
  // An id with no passwd entry falls back to its number, for example "1001".
  const passwd* user = ::getpwuid(uid);
  return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid);
}

QString GroupText(gid_t gid) {
  const group* found = ::getgrgid(gid);
  return found ? QString::fromLocal8Bit(found->gr_name) : QString::number(gid);
}

QString TimeText(const timespec& time) {
  // Seconds and nanoseconds become milliseconds, and the sub-millisecond part is dropped: tv_sec
  // 10 with tv_nsec 2500000 gives 10002 ms.
  const QDateTime moment = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(time.tv_sec) * 1000 +
                                                          time.tv_nsec / 1000000);
  return QLocale().toString(moment, QLocale::ShortFormat);
}

}  // namespace

bool EntryStandsAt(const std::string& path) {
  struct stat info {};
  // Log rows name absolute paths; anything else (a warning text) names no file.
  return path.starts_with('/') && ::lstat(path.c_str(), &info) == 0;
}

TFileAttributesForm::TFileAttributesForm(const std::string& path, QWidget* parent)
    : QDialog(parent) {
  setObjectName("FileAttributesForm");
  setWindowTitle(UiText("File Attributes"));
  form_ = new QFormLayout;
  AddRow(UiText("File"), QString::fromStdString(path));
  struct stat info {};
  // errno is read right after a failed lstat, before any other call can change it. The path row is
  // already added, so the dialog still names the file.
  if (::lstat(path.c_str(), &info) != 0) {
    AddRow(UiText("Error"), QString::fromStdString(SystemErrorText(errno)));
  } else {
    AddRow(UiText("Kind"), KindText(info.st_mode));
    // Grouped by the current locale, so 1234567 shows as "1,234,567" in an English locale.
    AddRow(UiText("Size"), QLocale().toString(static_cast<qlonglong>(info.st_size)));
    AddRow(UiText("Owner"), OwnerText(info.st_uid));
    AddRow(UiText("Group"), GroupText(info.st_gid));
    AddRow(UiText("Rights"), RightsText(info.st_mode));
    AddRow(UiText("Date of the Last Write"), TimeText(info.st_mtim));
    AddRow(UiText("Date of the Last Access"), TimeText(info.st_atim));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form_);
  layout->addWidget(buttons);
  setMinimumWidth(420);
}

void TFileAttributesForm::AddRow(const QString& title, const QString& value) {
  auto* label = new QLabel(value, this);
  // Values can be selected so the user can copy them. Titles stay plain.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form_->addRow(title, label);
}

// Compares with the title labels as they were added, which is after UiText. The first match wins.
QString TFileAttributesForm::Value(const QString& title) const {
  for (int row = 0; row < form_->rowCount(); ++row) {
    // qobject_cast gives null for a widget that is not a QLabel, and such rows are skipped by the
    // check below.
    auto* name = qobject_cast<QLabel*>(form_->itemAt(row, QFormLayout::LabelRole)->widget());
    auto* value = qobject_cast<QLabel*>(form_->itemAt(row, QFormLayout::FieldRole)->widget());
    if (name && value && name->text() == title) return value->text();
  }
  return {};
}

}  // namespace bramble
