#include "core/jobs/pattern_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/jobs/masks.h"

namespace bramble {
namespace {

const std::vector<std::string> kMasks = {
    "*.*",       "*.txt",         "*.TXT", "*.",   "report?.doc", "data.txt", "*/Cache/",
    "/srv/keep", "file(1).txt",   "[abc",  "a|ab", "caf?.txt",    "",         "\\d.txt",
    "*(",        "/srv/caf\xE9/",
};

const std::vector<std::string> kSubjects = {
    "",
    "/srv/README",
    "/srv/a.txt",
    "/srv/A.TXT",
    "/srv/name.",
    "/srv/report1.doc",
    "/srv/report10.doc",
    "/srv/olddata.txt",
    "/srv/data.txt/data.txt",
    "/srv/x/Cache/",
    "/srv/keep/",
    "/srv/file1.txt",
    "/srv/ab",
    "/srv/caf\xE9.txt",
    "/srv/caf\xE9/",
    "/srv/\\d.txt",
    "/srv/line\nbreak",
};

// Every pattern meets every subject twice, so a second test runs on the compiled pattern and
// on match data that other patterns have used in between.
TEST(TPatternCache, GivesTheResultsOfUncachedMatching) {
  TPatternCache cache;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& subject : kSubjects) {
      for (const std::string& mask : kMasks) {
        const std::string pattern = MaskToRegExp(mask);
        EXPECT_EQ(cache.Match(pattern, subject), MatchRegExp(pattern, subject))
            << "mask: " << mask << "  subject: " << subject << "  round " << round;
      }
    }
  }
  EXPECT_EQ(cache.size(), kMasks.size());
}

// ".*" (the masks "*" and "*.*") is answered without the regular-expression engine; a pattern
// that means the same but is not spelt so still goes through it.
TEST(TPatternCache, TheAllMatchingPatternAgreesWithTheEngine) {
  TPatternCache cache;
  std::vector<std::string> subjects = kSubjects;
  subjects.push_back("/srv/\xff\xfe\r\n\x80");
  subjects.push_back("\n");
  for (const std::string& subject : subjects) {
    EXPECT_EQ(cache.Match(".*", subject), MatchRegExp("(?:.*)", subject)) << subject;
    EXPECT_TRUE(MatchRegExp(".*", subject)) << subject;
  }
}

// A path of a few thousand characters overflows the small JIT stack with a repeated group; the
// cached (JIT) test must still give the interpreter's answer.
TEST(TPatternCache, LongPathsGiveTheSameResultAsWithoutJit) {
  const std::string pattern = MaskToRegExp("/(a|b)+");
  const std::string subject = "/" + std::string(4000, 'a');
  ASSERT_TRUE(MatchRegExp(pattern, subject));
  TPatternCache cache;
  EXPECT_TRUE(cache.Match(pattern, subject));
}

// Many stars backtrack a lot, and the interpreter gives up on this path where the JIT finds the
// match; the uncached test must not call it a miss.
TEST(TPatternCache, APatternThatExhaustsOneEngineGetsTheOthersAnswer) {
  const std::string pattern = MaskToRegExp("*.*.*.*.*.*.*.*.//*.*/*.*.*.*.*.*.*.*.//*");
  std::string subject = "/srv/";
  for (int i = 0; i < 20; ++i) subject += "a.";
  subject += "//b.c/";
  for (int i = 0; i < 20; ++i) subject += "a.";
  subject += "//end";
  TPatternCache cache;
  EXPECT_TRUE(cache.Match(pattern, subject));
  EXPECT_TRUE(MatchRegExp(pattern, subject));
}

TEST(TPatternCache, StaysUsableAfterClearAndMove) {
  TPatternCache cache;
  EXPECT_TRUE(cache.Match(".*[.]txt", "/srv/a.txt"));
  cache.Clear();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_TRUE(cache.Match(".*[.]txt", "/srv/a.txt"));

  TPatternCache moved = std::move(cache);
  EXPECT_TRUE(moved.Match(".*[.]txt", "/srv/a.txt"));
  EXPECT_FALSE(moved.Match(".*[.]txt", "/srv/a.log"));
}

}  // namespace
}  // namespace bramble
