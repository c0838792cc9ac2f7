// The update check: reading the version line, and fetching it from a real server on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/editor/update_check.h"
#include "support/http_server.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace bramble::testing {
namespace {

using Outcome = UpdateCheckResult::Outcome;

// One row of the parse table. An empty version means ParseVersionLine must reject the line, and
// newer is then not checked.
struct VersionCase {
  const char* line;
  std::optional<RemoteVersion> version;  // nothing: not a version line
  bool newer = false;
};

TEST(UpdateCheckVersion, ReadsTheFirstLineAndComparesItWithTheRunningVersion) {
  using V = RemoteVersion;
  // The running version is 2.14 beta 2.
  const VersionCase cases[] = {
      {"2.14", V{"2.14", ""}, true},  // the release after the beta
      {"2.14 beta 3", V{"2.14", "beta 3"}, false},
      {"2.14 beta 2", V{"2.14", "beta 2"}, false},
      {"2.14 beta 1", V{"2.14", "beta 1"}, false},
      {"2.15", V{"2.15", ""}, true},
      {"2.15 beta 1", V{"2.15", "beta 1"}, true},
      {"2.13", V{"2.13", ""}, false},
      {"2.13 final", V{"2.13", "final"}, false},
      // Decimal fractions: 2.2 is 2.20, 2.140 is 2.14, 2.1 is 2.10.
      {"2.2", V{"2.2", ""}, true},
      {"2.140", V{"2.140", ""}, true},
      {"2.1", V{"2.1", ""}, false},
      {"2.139", V{"2.139", ""}, false},
      {"02.14", V{"02.14", ""}, true},
      {"3", V{"3", ""}, true},
      {"2", V{"2", ""}, false},
      {"10.0", V{"10.0", ""}, true},
      {"123456789012345678901234567890.5", V{"123456789012345678901234567890.5", ""}, true},
      // As a web server or an editor may deliver it.
      {"2.15\r\n", V{"2.15", ""}, true},
      {"\xEF\xBB\xBF 2.14 beta 3 \r\nrelease notes 9.9\n", V{"2.14", "beta 3"}, false},
      {"2.14  \t", V{"2.14", ""}, true},
      {"2.14\tRC", V{"2.14", "RC"}, false},
      // Not a version line.
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"\n2.15", std::nullopt},
      {"v2.15", std::nullopt},
      {"beta 2.15", std::nullopt},
      {"2.15beta", std::nullopt},
      {"2,15", std::nullopt},
      {"2.", std::nullopt},
      {".5", std::nullopt},
      {"2..14", std::nullopt},
      {"<html><body>Not Found</body></html>", std::nullopt},
  };
  // SCOPED_TRACE tags each failure with the line tried, since the whole table runs in one loop.
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(std::string("line: \"") + c.line + "\"");
    const auto version = ParseVersionLine(c.line);
    // ASSERT rather than EXPECT, because when presence differs the dereferences below would touch
    // an empty optional.
    ASSERT_EQ(version.has_value(), c.version.has_value());
    if (!version) continue;
    EXPECT_EQ(version->number, c.version->number);
    EXPECT_EQ(version->suffix, c.version->suffix);
    // Per the cases, the fraction compares as decimal digits, so 2.2 beats 2.14. A bare 2.14 beats
    // the running 2.14 beta 2, while any suffix on the same number, even "beta 3" or "RC", counts
    // as not newer.
    EXPECT_EQ(IsNewerThanRunning(*version), c.newer);
  }
}

TEST(UpdateCheckVersion, TextsOfTheMessages) {
  EXPECT_EQ((RemoteVersion{"2.15", ""}.Text()), "2.15");
  EXPECT_EQ((RemoteVersion{"2.14", "beta 3"}.Text()), "2.14 beta 3");
  EXPECT_EQ(VersionLabelText(), "ver. 2.14 beta 2");
}

// Status and body; the empty braces are the headers, and the last field is the one Unsized sets to
// true.
HttpResponse Reply(int status, const std::string& body) {
  return {status, body, {}, false};
}
HttpResponse Ok(const std::string& body) {
  return Reply(200, body);
}
// The body ends with the connection: no length announced for the size cap to see.
HttpResponse Unsized(const std::string& body) {
  return {200, body, {}, true};
}
// A 302 whose Location is passed through as given, so redirects to other schemes can be served as
// well.
HttpResponse Redirect(const std::string& to) {
  return {302, "", {{"Location", to}}, false};
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  // /chain-3 needs three redirects to reach /newer and is expected to pass, while /chain-4 needs
  // four and is expected to fail. The bodies of /big and /big-unsized are 5 + 5000 = 5005 bytes
  // and are refused. /just-fits is 5 + 4091 = 4096 bytes and passes.
  UpdateCheckTest()
      : server_({
            {"/newer", Ok("2.15\r\n")},
            {"/same-number-beta", Ok("2.14 beta 3\n")},
            {"/junk", Ok("<html>hello</html>\n2.15\n")},
            {"/empty", Ok("")},
            {"/error-page", Reply(500, "2.15\n")},
            {"/big", Ok("2.15\n" + std::string(5000, 'x'))},
            {"/big-unsized", Unsized("2.15\n" + std::string(5000, 'x'))},
            {"/just-fits", Ok("2.15\n" + std::string(4091, 'x'))},
            {"/redirect-1", Redirect("/newer")},
            {"/chain-3", Redirect("/chain-2")},
            {"/chain-2", Redirect("/chain-1")},
            {"/chain-1", Redirect("/newer")},
            {"/chain-4", Redirect("/chain-3")},
            {"/to-ftp", Redirect("ftp://127.0.0.1:1/version.txt")},
            {"/to-file", Redirect("file:///etc/hostname")},
        }) {}

  // The folder is passed with a trailing slash, and lastversion.txt is expected directly inside
  // it.
  std::string ProgramFolder() const { return folder_.path() + "/"; }
  UpdateCheckResult Check(const std::string& address) {
    return CheckForUpdate(address, ProgramFolder());
  }
  std::string LastVersionFile() const { return folder_ / "lastversion.txt"; }

  // A proxy set on the test machine must not stand between the check and the loopback server.
  ScopedVariable no_proxy_{"no_proxy", "127.0.0.1"};
  // Both spellings are set because HTTP tools differ in which case of the variable they read.
  ScopedVariable no_proxy_upper_{"NO_PROXY", "127.0.0.1"};
  TempDir folder_;
  HttpServer server_;
};

TEST_F(UpdateCheckTest, FetchesComparesAndKeepsTheFile) {
  ASSERT_TRUE(server_.running()) << server_.reason();
  struct Case {
    const char* path;
    Outcome outcome;
    const char* number;  // of the version read
  };
  for (const Case& c :
       {Case{"/newer", Outcome::kNewer, "2.15"},
        Case{"/same-number-beta", Outcome::kNotNewer, "2.14"},
        Case{"/just-fits", Outcome::kNewer, "2.15"}, Case{"/redirect-1", Outcome::kNewer, "2.15"},
        Case{"/chain-3", Outcome::kNewer, "2.15"}}) {
    SCOPED_TRACE(c.path);
    // Removing the file first lets the exists check below prove that this fetch wrote it.
    std::filesystem::remove(LastVersionFile());
    const UpdateCheckResult result = Check(server_.Url(c.path));
    EXPECT_EQ(result.outcome, c.outcome) << result.error;
    EXPECT_EQ(result.version.number, c.number);
    EXPECT_EQ(result.error, "");
    EXPECT_TRUE(std::filesystem::exists(LastVersionFile()));
  }
  // The file keeps the body byte for byte, CRLF included, not the parsed version.
  EXPECT_EQ(folder_.ReadFile("lastversion.txt"), "2.15\r\n");  // the last fetch, as it came
  Check(server_.Url("/same-number-beta"));
  EXPECT_EQ(folder_.ReadFile("lastversion.txt"), "2.14 beta 3\n");  // replaced, as fetched

  const auto requests = server_.Requests();
  ASSERT_FALSE(requests.empty());
  for (const std::string& head : requests) {
    // Every request, including each hop of a redirect, must carry this User-Agent line.
    EXPECT_NE(head.find("\r\nUser-Agent: brambleui\r\n"), std::string::npos) << head;
  }
}

TEST_F(UpdateCheckTest, FailsOnWhatIsNotAVersionFile) {
  ASSERT_TRUE(server_.running()) << server_.reason();
  // The paths are an unrouted path, a 500 whose body is a valid line, oversized bodies with and
  // without an announced length, a first line that is not a version, an empty body, one redirect
  // too many, and redirects to ftp and file. Each must fail with a message.
  for (const char* path : {"/missing", "/error-page", "/big", "/big-unsized", "/junk", "/empty",
                           "/chain-4", "/to-ftp", "/to-file"}) {
    SCOPED_TRACE(path);
    const UpdateCheckResult result = Check(server_.Url(path));
    EXPECT_EQ(result.outcome, Outcome::kFailed);
    EXPECT_NE(result.error, "");
  }
}

TEST_F(UpdateCheckTest, OnlyTheWebIsAsked) {
  ASSERT_TRUE(server_.running()) << server_.reason();
  const std::string local = folder_.WriteFile("version.txt", "9.9\n");
  const std::string port = std::to_string(server_.port());
  for (const std::string& address :
       {"file://" + local, "ftp://127.0.0.1:" + port + "/newer", "gopher://127.0.0.1:" + port + "/",
        "dict://127.0.0.1:" + port + "/", std::string("not a url")}) {
    SCOPED_TRACE(address);
    const UpdateCheckResult result = Check(address);
    EXPECT_EQ(result.outcome, Outcome::kFailed);
    EXPECT_NE(result.error, "");
  }
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_FALSE(std::filesystem::exists(LastVersionFile()));
}

// An empty address skips the check without an error and writes nothing.
TEST_F(UpdateCheckTest, NoAddressNoCheck) {
  const UpdateCheckResult result = Check("");
  EXPECT_EQ(result.outcome, Outcome::kSkipped);
  EXPECT_EQ(result.error, "");
  EXPECT_FALSE(std::filesystem::exists(LastVersionFile()));
}

TEST_F(UpdateCheckTest, AFolderThatCannotBeWrittenDoesNotStopTheCheck) {
  ASSERT_TRUE(server_.running()) << server_.reason();
  // A missing folder, a path through a regular file, and an empty folder: none can take
  // lastversion.txt, yet the result must still be kNewer.
  for (const std::string& program_folder :
       {folder_ / "missing/folder/", folder_.WriteFile("a-file", "") + "/", std::string()}) {
    SCOPED_TRACE(program_folder);
    const UpdateCheckResult result = CheckForUpdate(server_.Url("/newer"), program_folder);
    EXPECT_EQ(result.outcome, Outcome::kNewer) << result.error;
  }
  EXPECT_FALSE(std::filesystem::exists(LastVersionFile()));  // nor into some other folder
}

}  // namespace
}  // namespace bramble::testing
