// bramblectl's mask and format: the core's own answers for a few telling inputs.

#include "cli/cli_fixture.h"

namespace bramble::testing {
namespace {

class CliToolsTest : public CliFixture {};

TEST_F(CliToolsTest, MaskShowsItsPatternAndWhetherThePathMatches) {
  struct Case {
    std::string mask, path, pattern;
    bool match;
  };
  const std::vector<Case> cases = {
      {"*.log", "/var/log/app.log", ".*[.]log", true},
      {"*.log", "/var/log/app.log.1", ".*[.]log", false},
      {"a?c", "abc", "a.c", true},
      {"a?c", "ac", "a.c", false},
      {"tmp/", "/data/tmp/", "tmp/", true},
      // "\" is an ordinary character of a file name here.
      {"\\*", "x\\yz", "\\\\.*", true},
      // A pattern that does not compile matches nothing.
      {"(x", "(x", "(x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask + " on " + c.path);
    const CliResult result = Run({"mask", c.mask, c.path});
    EXPECT_EQ(result.exit_code, c.match ? 0 : 1) << result.err;
    EXPECT_EQ(result.out, "pattern: " + c.pattern + "\nmatch: " + (c.match ? "yes" : "no") + "\n");
  }
}

TEST_F(CliToolsTest, FormatShowsTheExpansionAndWhetherItIsABadPath) {
  struct Case {
    std::string formatter, path;
    bool bad;
  };
  const std::vector<Case> cases = {
      {"/arch/<file.name>.<file.ext>", "/arch/x.txt", false},
      {"<file.path><file.name.ext>", "/sub/x.txt", false},
      // Folders typed the old way.
      {"\\x\\<file.name.ext>", "/x/x.txt", false},
      {"rel/<file.name.ext>", "rel/x.txt", true},
      {"/a/*<file.name.ext>", "/a/*x.txt", true},
      // A "<" never closed gives nothing.
      {"/a/<file.name", "/a/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formatter);
    const CliResult result =
        Run({"format", c.formatter, "--work", "/w", "--dest", "/d", "--file", "/d/sub/x.txt"});
    EXPECT_EQ(result.exit_code, c.bad ? 1 : 0) << result.err;
    EXPECT_EQ(result.out,
              "path: " + c.path + "\nbad path: " + std::string(c.bad ? "yes" : "no") + "\n");
  }
  EXPECT_EQ(Run({"format", "<file.name>", "--work", "/w"}).exit_code, 2);
}

}  // namespace
}  // namespace bramble::testing
