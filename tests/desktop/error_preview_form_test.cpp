/*
 * Checks the error preview dialog against a log and screenshots built in a temporary folder. It
 * covers the message table, the screenshot each error selects, the full-size picture, deletion,
 * and the event properties window that steps through the listed errors. The fixture writes log
 * lines with the same composer the catcher uses and names pictures through ScreenshotStem. The
 * dialog must therefore match errors to pictures by that naming.
 */
#include "desktop/error_preview_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "core/errors/error_log.h"
#include "core/errors/error_screenshots.h"
#include "desktop/error_catcher.h"
#include "desktop/event_properties_form.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

// The eighth field is the weekday: Friday, Saturday and Sunday, with Sunday as 0.
constexpr LocalDateTime kFirst{2024, 3, 1, 9, 15, 0, 0, 5};
constexpr LocalDateTime kSecond{2024, 3, 2, 18, 40, 5, 0, 6};
constexpr LocalDateTime kThird{2024, 3, 3, 7, 0, 59, 0, 0};

// A log of three made-up errors (the first already sent) and screenshots of two of them.
class ErrorPreviewFormTest : public ::testing::Test {
 protected:
  ErrorPreviewFormTest() {
    catcher.SetLogFolder(dir.path());
    // Errors dated before this start date are left out of the table, so four log lines give three
    // rows.
    catcher.StartDateToCollectError = FromLocal({2024, 1, 1, 0, 0, 0, 0, 1});
    AddError(kFirst, "TForm1", "List index out of bounds (5)", "user1", true);
    AddError(kSecond, "FormAttributes", "Access denied", "", false);
    AddError(kThird, "", "Out of memory", "user1", false);
    // Before the start date: never listed.
    AddError({2023, 12, 31, 23, 0, 0, 0, 0}, "TForm1", "too old", "user1", false);
    SaveShot(kFirst, "TForm1", Qt::blue);
    SaveShot(kSecond, "FormAttributes", Qt::green);
  }

  void AddError(const LocalDateTime& moment, const std::string& window, const std::string& message,
                const std::string& user, bool sent) {
    TErrorLogEntry entry;
    entry.ClassName = "std::runtime_error";
    entry.Moment = moment;
    entry.WindowName = window;
    entry.Message = message;
    entry.Computer = "workstation";
    if (!user.empty()) entry.User = user;
    // 8 GiB in bytes, which the table shows as 8,388,608 KB (8 × 1024 × 1024).
    entry.TotalMemory = 8ull << 30;
    std::string line = ComposeErrorLogLine(entry);
    // Overwriting the first character turns the line into a sent one; row 0 is the row expected to
    // carry an icon.
    if (sent) line[0] = kSentErrorMark;
    AppendErrorLogLine(catcher.LogPath(), line);
  }

  void SaveShot(const LocalDateTime& moment, const std::string& window, Qt::GlobalColor color) {
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(color);
    const std::string stem =
        ScreenshotStem(catcher.LogFolder(), catcher.ProgramName(), window, moment);
    ASSERT_TRUE(picture.save(QString::fromStdString(stem + ".jpg"), "jpg", 100));
  }

  QString ShotName(int row, const TErrorPreviewForm& form) const {
    return form.ScreenshotList()->item(row, 1)->text();
  }

  TempDir dir;
  TErrorCatcher catcher;
};

TEST_F(ErrorPreviewFormTest, ListsTheErrorsAndFindsTheirScreenshots) {
  TErrorPreviewForm form(catcher);
  QTableWidget* messages = form.Messages();
  ASSERT_EQ(messages->rowCount(), 3);
  ASSERT_EQ(messages->columnCount(), 14);
  EXPECT_EQ(messages->horizontalHeaderItem(2)->text(), "Data");
  EXPECT_EQ(messages->horizontalHeaderItem(13)->text(), "Peak Process Memory");
  EXPECT_EQ(messages->item(0, 5)->text(), "List index out of bounds (5)");
  // The third error has no window, so its cell here is empty, while the properties window shows
  // "n/a" for the same error.
  EXPECT_EQ(messages->item(2, 4)->text(), "");
  EXPECT_EQ(messages->item(0, 10)->text(), "8,388,608 KB");
  EXPECT_FALSE(messages->item(0, 0)->icon().isNull());
  // Only two of the three errors have pictures; column 0 holds each file's size.
  ASSERT_EQ(form.ScreenshotList()->rowCount(), 2);
  EXPECT_TRUE(form.ScreenshotList()->item(0, 0)->text().endsWith(" KB"));

  // Each error selects its own screenshot; one without a screenshot, the last row (the list is in
  // name order).
  const std::vector<std::pair<int, QString>> cases = {
      {0, QString::fromStdString(catcher.ProgramName()) + "_error_TForm1_01032024_091500.jpg"},
      {1,
       QString::fromStdString(catcher.ProgramName()) + "_error_FormAttributes_02032024_184005.jpg"},
      {2, QString::fromStdString(catcher.ProgramName()) + "_error_TForm1_01032024_091500.jpg"},
      {0, QString::fromStdString(catcher.ProgramName()) + "_error_TForm1_01032024_091500.jpg"},
  };
  // "_error_FormAttributes" sorts before "_error_TForm1", so the TForm1 shot is the last row.
  // Returning to row 0 at the end shows that the selection moves back too.
  for (const auto& [row, shot] : cases) {
    messages->setCurrentCell(row, 1);
    EXPECT_EQ(ShotName(form.ScreenshotList()->currentRow(), form), shot) << row;
  }
  ASSERT_NE(form.Thumbnail()->pixmap().width(), 0);
  // The 640-pixel picture is shown shrunk to at most 320 pixels wide.
  EXPECT_LE(form.Thumbnail()->pixmap().width(), 320);
}

TEST_F(ErrorPreviewFormTest, ThePictureGoesFullSizeAndBackAndCanBeDeleted) {
  TErrorPreviewForm form(catcher);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The thumbnail and the list are used on page 1, so that page is made current before the click.
  form.Pages()->setCurrentIndex(1);
  QTest::mouseClick(form.Thumbnail(), Qt::LeftButton);
  EXPECT_TRUE(form.FullSize());
  form.ToggleFullSize();
  EXPECT_FALSE(form.FullSize());
  form.ScreenshotList()->setFocus();
  // Return in the list opens the picture at full size, just as the click did.
  QTest::keyClick(form.ScreenshotList(), Qt::Key_Return);
  EXPECT_TRUE(form.FullSize());
  form.ToggleFullSize();

  form.ScreenshotList()->setCurrentCell(0, 1);
  // In name order row 0 is the FormAttributes shot, so deleting it leaves only the TForm1 one.
  const QString first = QString::fromStdString(catcher.LogFolder()) + ShotName(0, form);
  form.DeleteButton()->click();
  EXPECT_FALSE(QFile::exists(first));
  ASSERT_EQ(form.ScreenshotList()->rowCount(), 1);
  EXPECT_TRUE(ShotName(0, form).contains("TForm1"));
  form.DeleteButton()->click();
  EXPECT_EQ(form.ScreenshotList()->rowCount(), 0);
  // With the list empty, the delete button turns off, and the catcher's own listing of the folder
  // finds no screenshots either.
  EXPECT_FALSE(form.DeleteButton()->isEnabled());
  EXPECT_TRUE(catcher.Screenshots().empty());
}

TEST_F(ErrorPreviewFormTest, SendByEmailClosesWithOk) {
  TErrorPreviewForm form(catcher);
  form.show();
  form.SendButton()->click();
  // The form is shown rather than run with exec, so its result can be read straight after the
  // click.
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(ErrorPreviewFormTest, EventPropertiesStepThroughTheErrorsAndCopy) {
  TErrorPreviewForm form(catcher);
  // Row 1 is the FormAttributes error, whose user was left unset and so reads "n/a".
  TEventPropertiesForm* properties = form.OpenProperties(1, false);
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(properties->windowTitle(), "Properties: Event");
  EXPECT_EQ(properties->Value("Source")->text(), "FormAttributes");
  EXPECT_EQ(properties->Value("User")->text(), "n/a");
  EXPECT_EQ(properties->Value("Category")->text(), "n/a");
  EXPECT_EQ(properties->Value("Computer")->text(), "workstation");
  EXPECT_EQ(properties->Value("Type")->text(), "std::runtime_error");
  EXPECT_EQ(properties->Description()->toPlainText(), "Access denied");

  properties->Next();
  EXPECT_EQ(properties->Description()->toPlainText(), "Out of memory");
  EXPECT_EQ(properties->Value("Source")->text(), "n/a");
  // Stepping on in the properties window moves the table's current row along with it.
  EXPECT_EQ(form.Messages()->currentRow(), 2);  // the list follows
  EXPECT_FALSE(properties->findChild<QPushButton*>("NextButton")->isEnabled());
  properties->Next();  // past the end stays on the last
  EXPECT_EQ(properties->Current(), 2);
  properties->Previous();
  properties->Previous();
  EXPECT_EQ(properties->Current(), 0);
  EXPECT_FALSE(properties->findChild<QPushButton*>("PreviousButton")->isEnabled());

  // The copied text has one "Label: value" line per field, here for the TForm1 error at row 0.
  properties->CopyEntry();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains("Source: TForm1\n")) << copied.toStdString();
  EXPECT_TRUE(copied.contains("Description: List index out of bounds (5)\n"));
  properties->close();
}

}  // namespace
}  // namespace bramble
