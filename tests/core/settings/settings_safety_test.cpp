/*
 * Tests that settings loading and saving trace their values with passwords masked, and that a
 * settings file another user could have written or swapped in is refused. SettingsTraceTest turns
 * tracing on and reads the logger's pending lines back. Each test records the trace length before
 * an action, so only the lines that action added are checked. The permission tests build a
 * SettingsLocation whose second member is the uid the load acts for, with 0 meaning root. A
 * refused file yields default values, an error text naming the cause and a matching trace line.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <iterator>

#include "core/logs/logger.h"
#include "core/settings/settings_fixture.h"
#include "core/settings/settings_store.h"
#include "support/scratch_mount.h"

namespace bramble::testing {
namespace {

using Kind = ProgramKind;

// Has leading blanks, an equals sign, a hash and non-ASCII bytes, so neither a parser nor the
// masking can treat it as plain text. The final check searches the trace for one readable word of
// it, so any unmasked copy is caught.
constexpr const char* kPassword = "  pw=#Geheimnis-\xC3\x9F-7731";

class SettingsTraceTest : public SettingsTest {
 protected:
  // The base SetUp runs first so the settings variable and the fixed clock exist before any traced
  // load.
  void SetUp() override {
    SettingsTest::SetUp();
    // No timed write may take the lines away while a test reads them.
    TLogger::getInstance().setWriteIntervalInSecond(0);
    TLogger::SetTracingEnabled(true);
  }
  void TearDown() override {
    TLogger::SetTracingEnabled(false);
    // Undoes SetUp in reverse order, and puts the timed write back before the base clears the
    // clock and environment.
    TLogger::getInstance().setWriteIntervalInSecond(8);
    SettingsTest::TearDown();
  }

  // Taken just before an action, this count is the `from` that TraceSince later needs.
  static size_t TraceSize() { return TLogger::getInstance().PendingLines().size(); }
  // The trace lines written since the trace had `from` lines.
  static std::vector<std::string> TraceSince(size_t from) {
    std::vector<std::string> lines = TLogger::getInstance().PendingLines();
    // `from` is clamped to the list size, so a trace shorter than the mark gives an empty list
    // instead of erasing past its end.
    lines.erase(lines.begin(),
                lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())));
    return lines;
  }
  // True when `lines` end with the `expected` texts in this order, other lines between them.
  static bool HasInOrder(const std::vector<std::string>& lines,
                         const std::vector<std::string>& expected) {
    // Greedy match: each line can advance at most one expected text, matched as a suffix. Expected
    // {"a","b"} matches lines "xa","c","yb" but not "yb","xa".
    auto next = expected.begin();
    for (const std::string& line : lines) {
      if (next != expected.end() && line.ends_with(*next)) ++next;
    }
    return next == expected.end();
  }
  // Unlike HasInOrder, this matches the text anywhere in a line.
  static bool Mentions(const std::vector<std::string>& lines, std::string_view text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != line.npos; });
  }
};

// Expected texts are suffixes, so entries that end at "=" such as "KeepData =" accept any value
// that follows.
TEST_F(SettingsTraceTest, EachProgramTracesItsValuesWithThePasswordMasked) {
  WriteSettings(std::string("SMTPPassword=") + kPassword + "\nSMTPPort=2525\n" +
                "ErrorReportSmtpPassword=" + kPassword + "\n");

  const size_t service_start = TraceSize();
  Load(Kind::kService);
  // The formatters are traced as one line joined by "\r\n", and both passwords appear only as
  // eight asterisks.
  EXPECT_TRUE(
      HasInOrder(TraceSince(service_start),
                 {"InitAttributes() - 1", "InitAttributes() - Language =Language/English.lgn",
                  "InitAttributes() - KeepData =", "InitAttributes() - LogPath =",
                  "InitAttributes() - SMTPPort =2525", "InitAttributes() - SMTPPassword =********",
                  "InitAttributes() - FileNameFormatters =<file.name>_<YY><MM><DD>.<file.ext>\r\n"
                  "<YY><MM><DD>_<file.name.ext>\r\n<YY>-<MM>-<DD>/<file.name.ext>\r\n"
                  "<YY>-<MM>-<DD>/<file.path><file.name.ext>",
                  "InitAttributes() - 2", "InitAttributes() - end"}));

  const size_t desktop_start = TraceSize();
  const Settings desktop = Load(Kind::kDesktop).settings;
  const std::string prefix = "TForm1.FormPlacementRestorePlacement - ";
  EXPECT_TRUE(HasInOrder(TraceSince(desktop_start),
                         {prefix + "start", prefix + "Language =" + desktop.Language,
                          prefix + "LogPath =" + desktop.LogPath,
                          prefix + "DataFile =" + program_folder() + "KeepFile.dat",
                          prefix + "ErrorReportSmtpPassword =********",
                          prefix + "SMTPPassword =********", prefix + "end"}));
  EXPECT_FALSE(Mentions(TraceSince(desktop_start), prefix + "KeepData"));

  const size_t save_start = TraceSize();
  ASSERT_TRUE(SaveSettings(desktop, SettingsLocation::FromEnvironment()));
  EXPECT_TRUE(HasInOrder(TraceSince(save_start), {"TForm1.FormPlacementSavePlacement - start",
                                                  "TForm1.FormPlacementSavePlacement - end"}));

  // Counting from service_start covers both loads and the save at once.
  EXPECT_FALSE(Mentions(TraceSince(service_start), "Geheimnis"));
}

// No file is written, so the password is empty: nothing follows its "=", and no asterisk may stand
// in for it.
TEST_F(SettingsTraceTest, AnEmptyPasswordIsTracedEmpty) {
  const size_t start = TraceSize();
  Load(Kind::kService);
  EXPECT_TRUE(HasInOrder(TraceSince(start),
                         {"InitAttributes() - SMTPPassword =",
                          "InitAttributes() - SMTPFromAddress =bramble@example.invalid"}));
  EXPECT_FALSE(Mentions(TraceSince(start), "SMTPPassword =*"));
}

// `name` becomes the test name suffix, and `refused` is whether that mode must be rejected.
struct FileModeCase {
  const char* name;
  mode_t mode;
  bool refused;
};

class RootReader : public SettingsTraceTest, public ::testing::WithParamInterface<FileModeCase> {};

// The location claims uid 0, so the file the test writes is only root-owned when the test itself
// runs as root.
TEST_P(RootReader, RefusesAFileOthersCanWrite) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs a root-owned file";
  }
  WriteSettings("SMTPPort=2525\nStartLogger=1\n");
  ASSERT_EQ(::chmod(settings_path().c_str(), GetParam().mode), 0);
  const SettingsLocation as_root{settings_path(), 0};

  const size_t start = TraceSize();
  const SettingsLoad load = LoadSettings(Kind::kService, as_root, "");
  std::string start_logger_error;
  // ReadStartLogger applies the same check, returning 0 with the same error text when the file is
  // refused.
  const int start_logger = ReadStartLogger(as_root, &start_logger_error);
  if (GetParam().refused) {
    EXPECT_NE(load.error.find("writable by group or others"), std::string::npos) << load.error;
    EXPECT_TRUE(HasInOrder(TraceSince(start), {"writable by group or others; defaults used"}));
    EXPECT_EQ(load.settings.SMTPPort, 25);
    EXPECT_EQ(start_logger, 0);
    EXPECT_EQ(start_logger_error, load.error);
  } else {
    EXPECT_EQ(load.error, "");
    EXPECT_EQ(load.settings.SMTPPort, 2525);
    EXPECT_EQ(start_logger, 1);
  }
}

// Any group-write or other-write bit refuses the file: 0620 and 0606 each have one, and 0666 has
// both. Read bits alone, as in 0644, are accepted.
INSTANTIATE_TEST_SUITE_P(Modes, RootReader,
                         ::testing::Values(FileModeCase{"OwnerOnly", 0600, false},
                                           FileModeCase{"ReadableByAll", 0644, false},
                                           FileModeCase{"GroupWritable", 0620, true},
                                           FileModeCase{"OthersWritable", 0606, true},
                                           FileModeCase{"WritableByAll", 0666, true}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// As root the file is given to uid 4242; otherwise it already belongs to the non-root runner. In
// both cases its owner is not 0, so the load as root is refused and names that owner.
TEST_F(SettingsTraceTest, RootRefusesAFileOfAnotherUserOthersAcceptIt) {
  WriteSettings("SMTPPort=2525\n");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(settings_path().c_str(), 4242, 4242), 0);
  }
  const uid_t owner = ::geteuid() == 0 ? 4242 : ::geteuid();

  const SettingsLoad as_root = LoadSettings(Kind::kService, {settings_path(), 0}, "");
  EXPECT_NE(as_root.error.find("owned by user " + std::to_string(owner)), std::string::npos)
      << as_root.error;
  EXPECT_EQ(as_root.settings.SMTPPort, 25);

  // A user's own program trusts whatever that user can read, group-writable or not.
  ASSERT_EQ(::chmod(settings_path().c_str(), 0666), 0);
  // Mode 0666 would be refused for root, but the owner's own load accepts it.
  const SettingsLoad as_user = LoadSettings(Kind::kService, {settings_path(), owner}, "");
  EXPECT_EQ(as_user.error, "");
  EXPECT_EQ(as_user.settings.SMTPPort, 2525);
}

// A user who owns the folder of root's settings file can rename another root-owned file into its
// place: one that root wrote with lines the user chose (a report naming the user's files). Owner
// and mode of the file look right; the folder above gives it away.
TEST_F(SettingsTraceTest, RootRefusesAFileThatAnotherUserCouldSwapThroughItsFolder) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root to act as another user";
  const std::string folder = dir_ / "shared";
  const std::string path = dir_.WriteFile("shared/settings.conf", "SMTPPort=2526\n");
  dir_.WriteFile("shared/report.txt", "SMTPPort=2525\n");
  // The parent must be searchable so uid 65534 can reach the shared folder.
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  // Owning the folder is what lets uid 65534 rename files inside it, although it owns neither
  // file.
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  {
    ScopedUnprivilegedFileAccess as_user;
    // The rename replaces settings.conf with the root-owned report file in one step.
    ASSERT_EQ(::rename((folder + "/report.txt").c_str(), path.c_str()), 0);
  }

  const size_t start = TraceSize();
  // The swapped-in file has a right-looking owner and mode, so only the folder check can refuse
  // it. Port 25 shows that neither 2525 nor 2526 was read.
  const SettingsLoad load = LoadSettings(Kind::kService, {path, 0}, "");
  EXPECT_EQ(load.settings.SMTPPort, 25);
  EXPECT_NE(load.error.find("refused: another user could put a file in its place through " +
                            folder + "; defaults used"),
            std::string::npos)
      << load.error;
  EXPECT_TRUE(HasInOrder(TraceSince(start), {folder + "; defaults used"}));
}

// Root writes anywhere, so the save runs without root's file rights.
bool SaveWithoutRootPowers(const Settings& settings, const std::string& path) {
  // Without root the write rights of the runner already apply.
  if (::geteuid() != 0) return SaveSettings(settings, {path, ::geteuid()});
  ScopedUnprivilegedFileAccess unprivileged;
  // Dropping root's file rights lets the read-only folder actually stop the write.
  return SaveSettings(settings, {path, 65534});
}

// Covers two failures: a parent folder that does not exist, and a folder with mode 0555.
TEST_F(SettingsTest, FailedSaveLeavesTheOldFile) {
  const std::string folder = dir_ / "locked";
  const std::string path = dir_.WriteFile("locked/settings.conf", "SMTPPort=2525\n");
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

  std::string error;
  // The error out-parameter must be filled when the save fails.
  EXPECT_FALSE(SaveSettings(Defaults(Kind::kDesktop), {dir_ / "missing/settings.conf", 0}, &error));
  EXPECT_NE(error, "");
  EXPECT_FALSE(SaveWithoutRootPowers(Defaults(Kind::kDesktop), path));

  EXPECT_EQ(dir_.ReadFile("locked/settings.conf"), "SMTPPort=2525\n");
  // Exactly one entry remains, so the failed save left no extra file beside the old one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

}  // namespace
}  // namespace bramble::testing
