/*
 * Drives the error catcher through a live Qt event loop and reads back what it writes into a
 * temporary log folder. A window throws from its event handler, and the tests check the
 * tab-separated log line and the JPEG screenshot. Each test gets a fresh folder and catcher from
 * the fixture. Direct CatchException calls cover the cases with no active window, with the
 * switches off and with a folder that cannot be written.
 */
#include "desktop/error_catcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <stdexcept>

#include "platform/process/host_identity.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

// A window whose handler of user events fails, as a fault in a real handler would.
class ThrowingWindow : public QWidget {
 public:
  ThrowingWindow() {
    setObjectName("ThrowingWindow");
    resize(200, 120);
  }

 protected:
  // The first user event type throws a standard exception and the next one throws a bare int, so
  // both a typed and an untyped catch are exercised.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::out_of_range("index 7 is past the end");
    if (event->type() == QEvent::Type(QEvent::User + 1)) throw 42;
    return QWidget::event(event);
  }
};

std::vector<std::string> LogLines(const TempDir& dir) {
  std::vector<std::string> lines;
  QFile file(QString::fromStdString(dir / "except.log"));
  // A missing log file gives no lines rather than a failure, so tests that expect nothing written
  // can count zero.
  if (!file.open(QIODevice::ReadOnly)) return lines;
  // Splitting on '\n' leaves an empty piece after the final newline, and empty pieces are dropped.
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (!line.isEmpty()) lines.push_back(line.toStdString());
  }
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  for (const QString& field : QString::fromStdString(line).split('\t'))
    fields.push_back(field.toStdString());
  return fields;
}

class ErrorCatcherTest : public ::testing::Test {
 protected:
  ErrorCatcherTest() { catcher.SetLogFolder(dir.path()); }
  // Closing every top-level window keeps one test's window from still being active in the next
  // test. An active window would change the window field and the screenshot name.
  ~ErrorCatcherTest() override {
    for (QWidget* window : QApplication::topLevelWidgets()) window->close();
  }

  // The screenshots in the log folder.
  QStringList Screenshots() const {
    QStringList names;
    for (const TScreenshotFile& file : catcher.Screenshots())
      names << QString::fromStdString(file.Name);
    return names;
  }

  TempDir dir;
  TErrorCatcher catcher;
};

TEST_F(ErrorCatcherTest, AnExceptionInAHandlerGivesALogLineAndAJpegAndTheLoopGoesOn) {
  // The folder comes back with a trailing slash added.
  ASSERT_EQ(catcher.LogFolder(), dir.path() + "/");
  ThrowingWindow window;
  window.show();
  window.activateWindow();
  // The window must be active first, because the window field and the screenshot come from the
  // active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  const std::vector<std::string> lines = LogLines(dir);
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<std::string> fields = Fields(lines[0]);
  // The fields checked here are: 0, the sent mark ("-" while unsent); 1, the class name; 4, the
  // active window's object name; 5, the message; 6 and 7, computer and user, with "n/a" when
  // unknown; 8 and 9, empty here; 10 to 13, memory figures in KB.
  ASSERT_EQ(fields.size(), 14u);
  EXPECT_EQ(fields[0], "-");
  EXPECT_EQ(fields[1], "std::out_of_range");
  EXPECT_EQ(fields[4], "ThrowingWindow");
  EXPECT_EQ(fields[5], "index 7 is past the end");
  EXPECT_EQ(fields[6], ComputerName().value_or("n/a"));
  EXPECT_EQ(fields[7], UserName().value_or("n/a"));
  EXPECT_EQ(fields[8], "");
  EXPECT_EQ(fields[9], "");
  for (std::size_t i = 10; i < 14; ++i) EXPECT_TRUE(fields[i].ends_with(" KB")) << fields[i];
  EXPECT_TRUE(catcher.NewErrorsExist());

  const QStringList shots = Screenshots();
  ASSERT_EQ(shots.size(), 1);
  // The screenshot name is the program name, "_error_", the window's object name, "_", then the
  // moment, ending in ".jpg".
  const QString prefix = QString::fromStdString(catcher.ProgramName()) + "_error_ThrowingWindow_";
  EXPECT_TRUE(shots[0].startsWith(prefix) && shots[0].endsWith(".jpg")) << shots[0].toStdString();
  QFile shot(QString::fromStdString(dir / shots[0].toStdString()));
  ASSERT_TRUE(shot.open(QIODevice::ReadOnly));
  EXPECT_TRUE(shot.read(3) == QByteArray("\xFF\xD8\xFF", 3));  // a JPEG
  const QImage picture(shot.fileName());
  // The picture matches a grab of the window in size, which shows it holds the window alone and
  // not the whole screen.
  EXPECT_EQ(picture.size(), window.grab().size());

  // Anything thrown is caught; the window still works afterwards.
  QCoreApplication::postEvent(&window, new QEvent(QEvent::Type(QEvent::User + 1)));
  QCoreApplication::processEvents();
  ASSERT_EQ(LogLines(dir).size(), 2u);
  // A thrown value that is not an exception is logged with the class "unknown exception".
  EXPECT_EQ(Fields(LogLines(dir)[1])[1], "unknown exception");
  window.setWindowTitle("still alive");
  EXPECT_EQ(window.windowTitle(), "still alive");
}

TEST_F(ErrorCatcherTest, NoActiveWindowGivesAnEmptyWindowField) {
  for (QWidget* window : QApplication::topLevelWidgets()) window->close();
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }));
  // Calling CatchException directly records an error with no throw, so a line can be made while no
  // window is active.
  catcher.CatchException("std::runtime_error", "no window");
  const std::vector<std::string> lines = LogLines(dir);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Fields(lines[0])[4], "");
  EXPECT_EQ(Fields(lines[0])[5], "no window");
  // A screenshot, if the screen gave one, carries nothing between "_error_" and the moment.
  for (const QString& name : Screenshots()) {
    EXPECT_TRUE(name.startsWith(QString::fromStdString(catcher.ProgramName()) + "_error__"))
        << name.toStdString();
  }
}

TEST_F(ErrorCatcherTest, TheSwitchesDecideWhatIsWritten) {
  catcher.GenerateScreenshot = false;
  catcher.CatchException("std::runtime_error", "no picture");
  EXPECT_EQ(LogLines(dir).size(), 1u);
  EXPECT_TRUE(Screenshots().isEmpty());

  // With CollectInfo off, the log line itself is not written; the count stays at the single line
  // from before.
  catcher.CollectInfo = false;
  catcher.CatchException("std::runtime_error", "not written");
  EXPECT_EQ(LogLines(dir).size(), 1u);

  // Disabled, the catcher is no longer the application's handler.
  catcher.CollectInfo = true;
  catcher.SetEnabled(false);
  ThrowingWindow window;
  QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  // The throw goes unrecorded while the catcher is disabled, and the same event is recorded again
  // once it is enabled.
  EXPECT_EQ(LogLines(dir).size(), 1u);
  catcher.SetEnabled(true);
  QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  EXPECT_EQ(LogLines(dir).size(), 2u);
}

TEST_F(ErrorCatcherTest, AnUnwritableLogFolderLosesTheLineQuietly) {
  catcher.SetLogFolder(dir / "missing");
  catcher.CatchException("std::runtime_error", "lost");
  // The missing folder is not created, and a line that could not be written does not count as a
  // new error.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir / "missing/except.log")));
  EXPECT_FALSE(catcher.NewErrorsExist());
}

}  // namespace
}  // namespace bramble
