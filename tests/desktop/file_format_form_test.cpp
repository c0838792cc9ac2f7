// The formatter editor on real widgets: the preview follows the text, OK only for a usable
// destination, the mode follows the chosen entry, and the modal call gives the result.
#include "desktop/file_format_form.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "modal_dialog.h"

namespace bramble {
namespace {

using testing::WhenModal;

// The sample folders and the two stored formatters that every test starts from. The combo box
// lists the formatters after its own first item.
FormatterEditorInput Input() {
  FormatterEditorInput input;
  input.archive_folder_sample = "/work";
  input.destination_folder_sample = "/dest";
  input.formatters = {"<YY>/<file.name.ext>", "<file.name>.bak"};
  return input;
}

// The state of OK is the only sign of whether the typed formatter would be accepted.
bool OkEnabled(const TFileFormatForm& form) {
  return form.Buttons()->button(QDialogButtonBox::Ok)->isEnabled();
}

TEST(FileFormatForm, PreviewFollowsTheTextAndOkOnlyForAUsableDestination) {
  TFileFormatForm form(Input());
  form.show();
  EXPECT_EQ(form.windowTitle(), "File Format");
  EXPECT_EQ(form.ExampleLabel()->text(),
            "Example, file = /work/folder1/folder2/3/4/5/6/7/8/9/0/sample_file.txt");
  // Nothing typed yet: adding, and nothing to accept.
  EXPECT_TRUE(form.isNewFormat());
  EXPECT_EQ(form.ModeLabel()->text(), "Adding");
  EXPECT_FALSE(OkEnabled(form));

  struct Case {
    const char* formatter;
    const char* result;
    bool ok;
  };
  // Each case gives the preview and whether OK may be pressed. "<work.folder>" puts "/work/" after
  // "/dest/", and the resulting double slash is still accepted. A lone ">" is refused and shown as
  // typed. An unclosed "<" drops the rest of the text yet is accepted. An unknown token expands to
  // nothing, and that case is refused.
  const Case cases[] = {
      {"<file.name>_old.<file.ext>", "Result = /dest/sample_file_old.txt", true},
      {"<work.folder>", "Result = /dest//work/", true},
      {"a>b", "Result = /dest/a>b", false},
      {"x<file.name", "Result = /dest/x", true},
      {"<VAR_BRAMBLE_SURELY_UNSET>q|", "Result = /dest/q|", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formatter);
    // Setting the edit text alone must update the preview, OK and the bad flag, just as typing
    // does.
    form.FormattersComboBox()->setEditText(c.formatter);
    EXPECT_EQ(form.ResultLabel()->text(), c.result);
    EXPECT_EQ(OkEnabled(form), c.ok);
    EXPECT_EQ(form.PreviewBad(), !c.ok);
    // A bad preview is drawn in red.
    EXPECT_EQ(form.ResultLabel()->styleSheet().contains("ff0000"), !c.ok);
  }
}

TEST(FileFormatForm, ChoosingAnEntryEditsItAndTheFirstItemAddsANewOne) {
  TFileFormatForm form(Input());
  QComboBox* combo = form.FormattersComboBox();
  // There are three entries: the "Add new formatter" item, then the two formatters from Input.
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), "Add new formatter");

  combo->setCurrentIndex(2);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it to
  // reach the form's handler.
  emit combo->activated(2);
  EXPECT_FALSE(form.isNewFormat());
  EXPECT_EQ(form.ModeLabel()->text(), "Editing");
  EXPECT_EQ(form.ResultLabel()->text(), "Result = /dest/sample_file.bak");
  combo->setEditText("<file.name>.old");
  // Result gives the edited text together with the stored entry it replaces, so the caller can
  // swap that entry.
  const FormatterEdit edited = form.Result();
  EXPECT_EQ(edited.text, "<file.name>.old");
  EXPECT_FALSE(edited.is_new);
  EXPECT_EQ(edited.before, "<file.name>.bak");

  combo->setCurrentIndex(0);
  emit combo->activated(0);
  EXPECT_TRUE(form.isNewFormat());
  // Choosing the first item empties the text and returns to adding, with nothing to accept.
  EXPECT_EQ(combo->currentText(), "");
  EXPECT_FALSE(OkEnabled(form));
}

TEST(FileFormatForm, DoubleClickOnAVariableAppendsItsToken) {
  TFileFormatForm form(Input());
  form.show();
  QTableWidget* grid = form.Variables();
  ASSERT_EQ(grid->columnCount(), 3);
  EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Variables");
  // The rows explain the tokens with an example for the sample file.
  EXPECT_EQ(grid->item(0, 0)->text(), "<file.name>");
  EXPECT_EQ(grid->item(0, 2)->text(), "sample_file");
  EXPECT_EQ(grid->item(2, 2)->text(), "sample_file.txt");

  form.FormattersComboBox()->setEditText("old_");
  QWidget* cells = grid->viewport();
  // In an item view the viewport receives the mouse events, so the clicks go there, at the centre
  // of the token's cell.
  const QPoint cell = grid->visualItemRect(grid->item(2, 0)).center();
  // A double-click is a press, a release and the double-click itself.
  QTest::mouseClick(cells, Qt::LeftButton, {}, cell);
  QTest::mouseDClick(cells, Qt::LeftButton, {}, cell);
  // The token is appended to what was typed, not put in its place.
  EXPECT_EQ(form.FormattersComboBox()->currentText(), "old_<file.name.ext>");
  EXPECT_EQ(form.ResultLabel()->text(), "Result = /dest/old_sample_file.txt");
}

TEST(FileFormatForm, TheModalCallGivesTheTextAndModeOrNothingOnCancel) {
  FormatterEditorInput input = Input();
  input.initial = "<YY>/<file.name.ext>";  // listed: it is edited
  // WhenModal is given the steps to take on the form that EditFormatter opens; the click on OK
  // ends that dialog.
  WhenModal<TFileFormatForm>([](TFileFormatForm& form) {
    form.FormattersComboBox()->setEditText("<YY>/<MM>/<file.name.ext>");
    form.Buttons()->button(QDialogButtonBox::Ok)->click();
  });
  const auto edited = EditFormatter(nullptr, input);
  ASSERT_TRUE(edited.has_value());
  EXPECT_EQ(edited->text, "<YY>/<MM>/<file.name.ext>");
  // The initial text matches a stored formatter, so the result is an edit of it, with that
  // formatter as before.
  EXPECT_FALSE(edited->is_new);
  EXPECT_EQ(edited->before, "<YY>/<file.name.ext>");

  input.initial = "<file.name>.new";  // not listed: a new one
  WhenModal<TFileFormatForm>([](TFileFormatForm& form) {
    form.Buttons()->button(QDialogButtonBox::Ok)->click();
  });
  const auto added = EditFormatter(nullptr, input);
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ(added->text, "<file.name>.new");
  // An initial text that is not stored is reported as new, even when left untouched.
  EXPECT_TRUE(added->is_new);

  WhenModal<TFileFormatForm>([](TFileFormatForm& form) {
    form.FormattersComboBox()->setEditText("<file.name>.x");
    form.Buttons()->button(QDialogButtonBox::Cancel)->click();
  });
  // Cancel gives no value, whatever was typed.
  EXPECT_FALSE(EditFormatter(nullptr, input).has_value());
}

}  // namespace
}  // namespace bramble
