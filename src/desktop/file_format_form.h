#pragma once
// The formatter editor "File Format": a formatter typed or chosen from the list, its expansion for
// a sample file shown as it is typed, and the tokens explained in a grid. OK only while the
// expansion gives a usable destination.

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "core/editor/formatter_preview.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QTableWidget;

namespace bramble {

struct FormatterEditorInput {
  // The job's work folder (empty: the built-in sample) and the destination of its move or copy,
  // even when empty; the built-in sample for other actions.
  std::string archive_folder_sample;
  std::string destination_folder_sample = kDefaultDestinationFolderSample;
  // The formatters to choose from for editing.
  std::vector<std::string> formatters;
  // Shown at the start: the listed formatter of that text is edited; another text is a new one.
  std::string initial;
};

class TFileFormatForm : public QDialog {
  Q_OBJECT

 public:
  explicit TFileFormatForm(const FormatterEditorInput& input, QWidget* parent = nullptr);

  // The text and the mode in force (valid after OK).
  FormatterEdit Result() const;

  QComboBox* FormattersComboBox() const { return formatters_; }
  QLabel* ExampleLabel() const { return example_; }
  QLabel* ResultLabel() const { return result_; }
  QLabel* ModeLabel() const { return mode_; }
  QTableWidget* Variables() const { return variables_; }
  QDialogButtonBox* Buttons() const { return buttons_; }
  bool isNewFormat() const { return is_new_format_; }
  // Whether the expansion shown is one that cannot be used.
  bool PreviewBad() const { return preview_bad_; }

 private:
  void BuildVariables();
  void ItemChosen(int index);
  void SetMode(bool is_new);
  void UpdatePreview();

  std::string archive_sample_;
  std::string destination_sample_;
  bool is_new_format_ = true;
  std::string format_before_changing_;
  bool preview_bad_ = false;
  QComboBox* formatters_ = nullptr;
  QLabel* example_ = nullptr;
  QLabel* result_ = nullptr;
  QLabel* mode_ = nullptr;
  QTableWidget* variables_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};

// Opens the editor modally; nullopt on Cancel.
std::optional<FormatterEdit> EditFormatter(QWidget* parent, const FormatterEditorInput& input);

}  // namespace bramble
