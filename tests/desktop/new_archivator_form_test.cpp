// The archiver editor on real widgets: new, edited and deleted definitions, the checks in their
// order with the field they point at, and what stays after Cancel.
#include "desktop/new_archivator_form.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include "main_form_fixture.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"
#include "modal_dialog.h"

namespace bramble {
namespace {

using testing::ScopedVariable;
using testing::ScriptedDialogs;
using testing::TempDir;
using testing::WhenModal;

// Builds a definition whose add and extract commands start with its own name. A test can then tell
// a kept entry's commands from the form's proposal "archivator a %1 %2". Every entry gets the same
// ExePath.
TArchivatorItem Item(const char* ext, const char* name) {
  TArchivatorItem item;
  item.ExePath = "/usr/bin/";
  item.Extension = ext;
  item.Name = name;
  item.AddFileCommand = std::string(name) + " a %1 %2";
  item.ExtractCommand = std::string(name) + " x %1 %2";
  return item;
}

// Each test builds its own form over the two fixture entries. The form reports messages through
// dialogs_, and the tests read them from its told list.
class NewArchivatorFormTest : public ::testing::Test {
 protected:
  // setCurrentIndex does not emit activated, which is the signal a user's pick sends. Both are
  // done so the form reacts as it would to a real choice.
  void Choose(TNewArchivatorForm& form, int index) {
    form.ArchivatorChoice()->setCurrentIndex(index);
    emit form.ArchivatorChoice()->activated(index);
  }
  void Fill(TNewArchivatorForm& form, const char* path, const char* ext, const char* name) {
    form.PathEdit()->setText(path);
    form.ExtensionEdit()->setText(ext);
    form.NameEdit()->setText(name);
  }

  std::vector<TArchivatorItem> items_ = {Item("xz", "xz"), Item("tgz", "tar")};
  ScriptedDialogs dialogs_;
};

TEST_F(NewArchivatorFormTest, ANewDefinitionStartsFromTheProposalAndNeedsAPathFirst) {
  // An empty chosen name starts the form on its "New Archivator" entry with the proposed commands
  // filled in.
  TNewArchivatorForm form(items_, "", &dialogs_);
  form.show();
  EXPECT_EQ(form.ArchivatorChoice()->currentText(), "New Archivator");
  EXPECT_EQ(form.AddCommandEdit()->text(), "archivator a %1 %2");
  EXPECT_EQ(form.ExtractCommandEdit()->text(), "archivator e %1 %2");
  EXPECT_FALSE(form.DeleteButton()->isEnabled());
  // Without a path nothing else can be typed.
  EXPECT_FALSE(form.NameEdit()->isEnabled());
  form.PathEdit()->setText("/opt/zstd/");
  EXPECT_TRUE(form.NameEdit()->isEnabled());
  // The extension takes at most three letters or digits.
  form.ExtensionEdit()->setFocus();
  // The text is typed key by key through the edit's validator. 'z' is taken, '.' is refused, 's'
  // and 't' are taken, and '1' is refused as a fourth character, which leaves "zst".
  QTest::keyClicks(form.ExtensionEdit(), "z.st1");
  EXPECT_EQ(form.ExtensionEdit()->text(), "zst");
}

TEST_F(NewArchivatorFormTest, OkTellsTheFirstProblemAndStaysOpen) {
  struct Case {
    const char* path;
    const char* ext;
    const char* name;
    const char* add;
    const char* told;
    int field;  // 0 path, 1 extension, 2 name, 3 add command
  };
  // Each case breaks exactly one rule, and the rows follow the order of the checks: path,
  // extension, name, add command, then a name clash and an extension clash. "TGZ" clashing with
  // "tgz" shows that the extension comparison ignores case.
  const Case cases[] = {
      {"", "zst", "zstd", "zstd %1 %2", "Please select Archivator file.", 0},
      {"/opt/", "", "zstd", "zstd %1 %2", "Please enter Extension of archivator.", 1},
      {"/opt/", "zst", "", "zstd %1 %2", "Please enter Name of archivator.", 2},
      {"/opt/", "zst", "zstd", "", "Please enter \"Add file to archive\" command.", 3},
      {"/opt/", "zst", "tar", "zstd %1 %2", "Archivator with the same Name already exists.", 2},
      {"/opt/", "TGZ", "zstd", "zstd %1 %2", "Archivator with the same Extension already exists.",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    TNewArchivatorForm form(items_, "", &dialogs_);
    Fill(form, c.path, c.ext, c.name);
    form.AddCommandEdit()->setText(c.add);
    // dialogs_ is shared by every form in the loop, so it is cleared so that only this click's
    // message is compared.
    dialogs_.told.clear();
    form.OkButton()->click();
    EXPECT_EQ(dialogs_.told, QStringList{c.told});
    // result() is still Rejected because a failed check keeps the dialog open.
    EXPECT_EQ(form.result(), QDialog::Rejected);
    QLineEdit* fields[] = {form.PathEdit(), form.ExtensionEdit(), form.NameEdit(),
                           form.AddCommandEdit()};
    EXPECT_EQ(form.focusWidget(), fields[c.field]);
    // A refused Ok leaves the list exactly as it was given.
    EXPECT_EQ(form.Result().items, items_);
  }
}

TEST_F(NewArchivatorFormTest, OkAddsANewOneOrReplacesTheChosenOne) {
  {
    TNewArchivatorForm form(items_, "", &dialogs_);
    // The add command is left as proposed, so the new entry keeps "archivator a %1 %2". It is
    // appended after the two given entries, at index 2.
    Fill(form, "/opt/", "zst", "zstd");
    form.OkButton()->click();
    const ArchivatorEditorResult result = form.Result();
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.chosen, "zstd");
    ASSERT_EQ(result.items.size(), 3U);
    EXPECT_EQ(result.items[2].AddFileCommand, "archivator a %1 %2");
    EXPECT_EQ(result.items[2].Extension, "zst");
  }
  {
    // The selected one is shown first; keeping its own name and extension is no clash.
    TNewArchivatorForm form(items_, "tar", &dialogs_);
    EXPECT_EQ(form.ArchivatorChoice()->currentText(), "tar");
    EXPECT_EQ(form.ExtensionEdit()->text(), "tgz");
    EXPECT_TRUE(form.DeleteButton()->isEnabled());
    form.PathEdit()->setText("/opt/tar/");
    // Ok passes even though "tar" and "tgz" are in the list, because the edited entry does not
    // clash with itself. It is replaced in place at index 1, and entry 0 stays as given.
    form.OkButton()->click();
    const ArchivatorEditorResult result = form.Result();
    EXPECT_TRUE(result.accepted);
    ASSERT_EQ(result.items.size(), 2U);
    EXPECT_EQ(result.items[1].ExePath, "/opt/tar/");
    EXPECT_EQ(result.items[1].Name, "tar");
    EXPECT_EQ(result.items[0], items_[0]);
  }
}

TEST_F(NewArchivatorFormTest, DeletionsStayAfterCancel) {
  TNewArchivatorForm form(items_, "", &dialogs_);
  // Combo index 0 is the "New Archivator" entry, so index 1 is the first given entry, "xz".
  Choose(form, 1);
  EXPECT_EQ(form.NameEdit()->text(), "xz");
  form.DeleteButton()->click();
  // After the delete only "New Archivator" and "tar" remain. The choice falls back to the new
  // entry, which cannot be deleted.
  EXPECT_EQ(form.ArchivatorChoice()->count(), 2);
  EXPECT_EQ(form.ArchivatorChoice()->currentIndex(), 0);
  EXPECT_FALSE(form.DeleteButton()->isEnabled());
  // Cancel still returns the list without the deleted entry; only accepted is false.
  form.CancelButton()->click();
  const ArchivatorEditorResult result = form.Result();
  EXPECT_FALSE(result.accepted);
  ASSERT_EQ(result.items.size(), 1U);
  EXPECT_EQ(result.items[0], items_[1]);
}

TEST_F(NewArchivatorFormTest, FindAddsTheInstalledArchiverAndKeepsTheChoice) {
  // A temporary folder holds an executable file named 7zz and becomes the whole PATH, so the
  // form's search can find only that file.
  TempDir bin;
  const std::string program = bin.WriteFile("7zz", "#!/bin/sh\n");
  ::chmod(program.c_str(), 0755);
  const ScopedVariable path("PATH", bin / "");
  TNewArchivatorForm form(items_, "tar", &dialogs_);
  // The search adds the found archiver as the fourth combo entry, after "New Archivator" and the
  // two given entries, and leaves "tar" selected.
  form.FindButton()->click();
  EXPECT_EQ(form.ArchivatorChoice()->currentText(), "tar");
  EXPECT_EQ(form.ArchivatorChoice()->count(), 4);
  EXPECT_EQ(form.ArchivatorChoice()->itemText(3), "7-Zip Archivator");
  // Found once: a second search adds nothing.
  form.FindButton()->click();
  // The second search finds the same file, but the count is still 4, so no duplicate entry is
  // added.
  EXPECT_EQ(form.ArchivatorChoice()->count(), 4);
  form.CancelButton()->click();
  // Even after Cancel, the found archiver is in the result as the third item, with extension "7z".
  ASSERT_EQ(form.Result().items.size(), 3U);
  EXPECT_EQ(form.Result().items[2].Extension, "7z");
}

}  // namespace
}  // namespace bramble
