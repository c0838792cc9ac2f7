// The settings view's archiver and extension windows opened from the main window: what they
// give back reaches the view, and the archiver list file holds every change.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "core/naming/archivator_list.h"
#include "desktop/new_archivator_form.h"
#include "desktop/new_extentions_form.h"
#include "desktop/settings_panel.h"
#include "desktop/settings_program_page.h"
#include "main_form_fixture.h"
#include "modal_dialog.h"

namespace bramble::testing {
namespace {

class MainFormSettingsWindowsTest : public MainFormFixture {
 protected:
  // Needs a window from OpenForm.
  SettingsProgramPage& Page() { return *form->Settings()->ProgramPage(); }

  // The list file is read fresh on each call and gives "name/extension" strings in file order;
  // before any archiver is added the test expects it empty.
  std::vector<std::string> ListedNames() const {
    TArchivatorList list;
    list.LoadFromFile(prog + kArchivatorsFileName);
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list[i].Name + "/" + list[i].Extension);
    return names;
  }

  // The settings page's archiver choice entries, in order.
  QStringList Offered() {
    QStringList names;
    for (int i = 0; i < Page().ArchivatorChoice()->count(); ++i) {
      names << Page().ArchivatorChoice()->itemText(i);
    }
    return names;
  }

  // Opens the archiver window as its button does and lets `act` work in it.
  void EditArchivators(std::function<void(TNewArchivatorForm&)> act) {
    // The handler is registered before the emit because the signal is what opens the window.
    WhenModal<TNewArchivatorForm>(std::move(act));
    emit form->Settings()->ArchivatorsClicked();
  }
};

// setCurrentIndex does not emit activated, so the signal is emitted by hand; entry 0 starts a new
// archiver, as each use here adds one.
void AddNew(TNewArchivatorForm& window, const char* ext, const char* name) {
  window.ArchivatorChoice()->setCurrentIndex(0);
  emit window.ArchivatorChoice()->activated(0);
  window.PathEdit()->setText("/opt/bin/");
  window.ExtensionEdit()->setText(ext);
  window.NameEdit()->setText(name);
  window.OkButton()->click();
}

TEST_F(MainFormSettingsWindowsTest, AddedEditedAndDeletedArchiversReachTheFileAndTheView) {
  WriteSettings();
  OpenForm();
  EXPECT_TRUE(ListedNames().empty());

  EditArchivators([](TNewArchivatorForm& window) { AddNew(window, "zst", "zstd"); });
  // Each OK appends to the file, so the second archiver lands after the first.
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"zstd/zst"}));
  EditArchivators([](TNewArchivatorForm& window) { AddNew(window, "lz", "lzip"); });
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"zstd/zst", "lzip/lz"}));
  // The view offers them and has the one just kept chosen.
  EXPECT_EQ(Offered(), (QStringList{"zstd", "lzip"}));
  EXPECT_EQ(Page().ArchivatorChoice()->currentText(), "lzip");

  // The chosen one is shown first; editing it replaces it in place.
  EditArchivators([](TNewArchivatorForm& window) {
    // The chosen archiver's name appears as the window opens, and OK overwrites that entry instead
    // of appending.
    EXPECT_EQ(window.NameEdit()->text(), "lzip");
    window.NameEdit()->setText("lzip 1.24");
    window.OkButton()->click();
  });
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"zstd/zst", "lzip 1.24/lz"}));
  EXPECT_EQ(Page().ArchivatorChoice()->currentText(), "lzip 1.24");

  // A deletion is kept even when the window is cancelled.
  EditArchivators([](TNewArchivatorForm& window) {
    // The deletion is written at once, so Cancel afterwards does not bring the entry back.
    window.DeleteButton()->click();
    window.CancelButton()->click();
  });
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"zstd/zst"}));
  EXPECT_EQ(Offered(), QStringList{"zstd"});

  // And the settings name the chosen one.
  EditArchivators([](TNewArchivatorForm& window) {
    // After the deletion, entry 1 is the remaining zstd, since entry 0 stands for a new archiver.
    window.ArchivatorChoice()->setCurrentIndex(1);
    emit window.ArchivatorChoice()->activated(1);
    window.OkButton()->click();
  });
  bramble::Settings stored;
  form->Settings()->Store(stored);
  EXPECT_EQ(stored.ExternalArchivatorName, "zstd");
  EXPECT_EQ(stored.ExternalArchivatorExtension, "zst");
  // The file name is the path AddNew typed, "/opt/bin/".
  EXPECT_EQ(stored.ExternalArchivatorFileName, "/opt/bin/");
}

// A cancel with no changes must not create the archivers file.
TEST_F(MainFormSettingsWindowsTest, CancelWithoutChangesLeavesNoListFile) {
  WriteSettings();
  OpenForm();
  EditArchivators([](TNewArchivatorForm& window) { window.CancelButton()->click(); });
  EXPECT_FALSE(std::filesystem::exists(prog + kArchivatorsFileName));
}

TEST_F(MainFormSettingsWindowsTest, ChoosingExternalWithNoArchiverOpensTheListFirst) {
  WriteSettings();
  OpenForm();
  // The handler must wait before the click, because choosing external with an empty list opens the
  // archiver window first.
  WhenModal<TNewArchivatorForm>([](TNewArchivatorForm& window) { AddNew(window, "zst", "zstd"); });
  Page().ExternalArchivator()->click();
  EXPECT_TRUE(Page().ExternalArchivator()->isChecked());
  EXPECT_EQ(Page().ArchivatorChoice()->currentText(), "zstd");
}

TEST_F(MainFormSettingsWindowsTest, TheExtensionWindowChangesTheViewOnlyOnOk) {
  WriteSettings({"DontZipExtentions=zip,rar", "DontZipExtentionsValue=+-"});
  OpenForm();
  // The same edits run twice; `ok` decides whether they are confirmed with OK or thrown away with
  // Cancel.
  const auto edit = [this](bool ok) {
    WhenModal<TNewExtentionsForm>([ok](TNewExtentionsForm& window) {
      // A copy of the view's lines with their marks.
      EXPECT_EQ(window.Entries(), (std::vector<DontZipEntry>{{"zip", true}, {"rar", false}}));
      window.ExtensionEdit()->setText("flac");
      window.AddButton()->click();
      window.ExtensionEdit()->setText("ZIP");  // listed: refused
      window.AddButton()->click();
      window.Extensions()->setCurrentRow(0);
      window.DeleteButton()->click();
      window.findChild<QDialogButtonBox*>()
          ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
          ->click();
    });
    emit form->Settings()->ExtentionsClicked();
  };
  bramble::Settings stored;
  // Cancel first shows that the edits are thrown away and the settings stay at their written
  // values.
  edit(false);
  form->Settings()->Store(stored);
  EXPECT_EQ(stored.DontZipExtentions, "zip,rar");
  EXPECT_EQ(stored.DontZipExtentionsValue, "+-");

  edit(true);
  form->Settings()->Store(stored);
  // Trace: zip+, rar- gains FLAC+ (stored in upper case), ZIP is refused, and deleting row 0 drops
  // zip, leaving "rar,FLAC" with marks "-+".
  EXPECT_EQ(stored.DontZipExtentions, "rar,FLAC");
  EXPECT_EQ(stored.DontZipExtentionsValue, "-+");
}

}  // namespace
}  // namespace bramble::testing
