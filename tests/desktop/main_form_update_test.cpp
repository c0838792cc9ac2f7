// The update check from the window, against a real HTTP server on loopback.
#include <QAction>

#include "main_form_fixture.h"
#include "support/http_server.h"

namespace bramble::testing {
namespace {

using MainFormUpdateTest = MainFormFixture;

// Builds a reply whose body is the given text and leaves every other field of HttpResponse at its
// default.
HttpResponse VersionFile(const std::string& line) {
  HttpResponse response;
  response.body = line;
  return response;
}

// Holds one server path, the version text served there, and whether that version counts as newer
// than the running 2.14 beta 2.
struct UpdateCase {
  const char* path;
  const char* version;
  bool newer;
};

TEST_F(MainFormUpdateTest, CheckForUpdateAsksAboutANewerVersionAndTellsWhenThereIsNone) {
  HttpServer server({{"/2.15", VersionFile("2.15\r\n")},
                     {"/2.14", VersionFile("2.14\n")},
                     {"/beta3", VersionFile("2.14 beta 3\n")}});
  ASSERT_TRUE(server.running()) << server.reason();
  // 2.14 beta 3 is not counted as newer but plain 2.14 is, so a release ranks above any beta of
  // the same number. Line endings of either CRLF or LF are accepted.
  const UpdateCase cases[] = {{"/beta3", "2.14 beta 3", false}, {"/2.14", "2.14", true}, {"/2.15", "2.15", true}};
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.version);
    // At start the check runs too; CheckNewVersions off keeps it from asking then.
    WriteSettings({"UpdateCheckAddress=" + server.Url(c.path), "CheckNewVersions=0"});
    dialogs.asked.clear();
    dialogs.told.clear();
    TForm1& window = OpenForm();
    ASSERT_TRUE(WaitFor([&] { return !window.UpdateCheckRunning(); }));
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_EQ(window.UpdateButtonShown(), c.newer);

    window.Action("ActionHelpCheckForUpdate")->trigger();
    EXPECT_FALSE(window.Action("ActionHelpCheckForUpdate")->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !window.UpdateCheckRunning(); }));
    EXPECT_TRUE(window.Action("ActionHelpCheckForUpdate")->isEnabled());
    // A newer version leads to exactly one question, which starts with the version and a carriage
    // return. Otherwise the user is only told that none was found.
    if (c.newer) {
      ASSERT_EQ(dialogs.asked.size(), 1);
      EXPECT_TRUE(dialogs.asked[0].startsWith(QString("Found new version ") + c.version + "\r"))
          << dialogs.asked[0].toStdString();
    } else {
      EXPECT_TRUE(dialogs.asked.isEmpty());
      EXPECT_TRUE(dialogs.told.contains("New version not found. Current version is 2.14 beta 2"));
    }
    CloseForm();
  }
}

// With no UpdateCheckAddress set, neither the check at start nor the action starts a request, and
// the user is told why.
TEST_F(MainFormUpdateTest, WithoutAnAddressNoCheckIsMade) {
  TForm1& window = OpenForm();
  EXPECT_FALSE(window.UpdateCheckRunning());
  window.Action("ActionHelpCheckForUpdate")->trigger();
  EXPECT_FALSE(window.UpdateCheckRunning());
  EXPECT_FALSE(window.UpdateButtonShown());
  EXPECT_EQ(dialogs.told, QStringList{"No address is set for the update check."});
}

}  // namespace
}  // namespace bramble::testing
