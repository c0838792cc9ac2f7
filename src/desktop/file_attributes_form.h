#pragma once
// "File Attributes": what the file system says about the file a log row names (its kind, size,
// owner, rights and times), read without following a link, so that a row shows the entry itself.

#include <QDialog>
#include <string>

class QFormLayout;

namespace bramble {

// Whether an entry (a link counts as itself) stands at the absolute `path`.
bool EntryStandsAt(const std::string& path);

class TFileAttributesForm final : public QDialog {
  Q_OBJECT

 public:
  explicit TFileAttributesForm(const std::string& path, QWidget* parent = nullptr);

  // The text of the row titled `title` ("Size", "Owner", ...); empty when there is none.
  QString Value(const QString& title) const;

 private:
  void AddRow(const QString& title, const QString& value);

  QFormLayout* form_ = nullptr;
};

}  // namespace bramble
