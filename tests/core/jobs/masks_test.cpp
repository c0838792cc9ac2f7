#include "core/jobs/masks.h"

#include <gtest/gtest.h>

#include <string>

namespace bramble {
namespace {

struct ConversionCase {
  std::string mask;
  std::string pattern;
};

TEST(MaskToRegExp, ConvertsWildcardsDotsAndBackslashes) {
  const ConversionCase cases[] = {
      {"*.*", ".*"},
      {"*.txt", ".*[.]txt"},
      {"*.", ".*[.]"},
      {"report?.doc", "report.[.]doc"},
      {"a?*?b", "a.*b"},
      {"**", ".*"},
      {"?*", ".*"},
      {"*?", ".*"},
      {"??", ".."},
      {"*??*x", ".*x"},
      // Only the exact "*.*" loses its dot; collapsing comes after that test.
      {"**.*", ".*[.].*"},
      {"*.*.*", ".*[.].*[.].*"},
      {"*/Cache/", ".*/Cache/"},
      {"/srv/keep/", "/srv/keep/"},
      {"back\\slash", "back\\\\slash"},
      {"a\\", "a\\\\"},
      {"file(1).txt", "file(1)[.]txt"},
      {"[abc", "[abc"},
      {"a+b^c$d{2}|e", "a+b^c$d{2}|e"},
      {"Gr\u00fc\u00dfe?.txt", "Gr\u00fc\u00dfe.[.]txt"},
      {"caf\xE9*", "caf\xE9.*"},
      {"", ""},
  };
  for (const auto& [mask, pattern] : cases) {
    EXPECT_EQ(MaskToRegExp(mask), pattern) << "mask: " << mask;
  }
}

TEST(MaskToRegExp, ConvertsAListInOrder) {
  EXPECT_EQ(MasksToRegExps({"*.log", "*.*", "a?"}),
            (std::vector<std::string>{".*[.]log", ".*", "a."}));
  EXPECT_TRUE(MasksToRegExps({}).empty());
}

struct MatchCase {
  std::string mask;
  std::string subject;
  bool matches;
};

void ExpectMaskMatches(const MatchCase* begin, const MatchCase* end) {
  for (const MatchCase* c = begin; c != end; ++c) {
    EXPECT_EQ(MatchRegExp(MaskToRegExp(c->mask), c->subject), c->matches)
        << "mask: " << c->mask << "  subject: " << c->subject;
  }
}

TEST(MatchRegExp, MasksMatchTailsOfFullPaths) {
  const MatchCase cases[] = {
      {"*.*", "/srv/data/README", true},
      {"*.*", "/srv/data/a.txt", true},
      {"*.*", "/srv/data/sub/", true},
      {"*.txt", "/srv/data/a.txt", true},
      {"*.txt", "/srv/data/a.txt.bak", false},
      {"*.TXT", "/srv/data/a.txt", false},
      {"*.txt", "/srv/data/A.TXT", false},
      {"*.", "/srv/data/name.", true},
      {"*.", "/srv/data/name.txt", false},
      {"*.", "/srv/da.ta/name", false},
      {"report?.doc", "/srv/report1.doc", true},
      {"report?.doc", "/srv/reportX.doc", true},
      {"report?.doc", "/srv/report10.doc", false},
      {"report?.doc", "/srv/report\xC3\xBC.doc", true},  // "?" is one character, not one byte
      {"data.txt", "/srv/data.txt", true},
      {"data.txt", "/srv/olddata.txt", true},
      {"data.txt", "/srv/data_txt", false},  // the dot is literal
      {"/srv/data/a.txt", "/srv/data/a.txt", true},
      {"/srv/data/a.txt", "/mnt/srv/data/a.txt", true},
      // Wildcards reach across folders and across line breaks in names.
      {"/srv/*.log", "/srv/x/y/z.log", true},
      {"*.*", "/srv/line\nbreak", true},
      {"a?b", "/srv/a\nb", true},
      // A backslash is an ordinary name character here, not an escape.
      {"back\\slash", "/srv/back\\slash", true},
      {"\\d.txt", "/srv/1.txt", false},
      {"\\d.txt", "/srv/\\d.txt", true},
      // An empty mask matches nothing: its empty match ends where the path begins.
      {"", "/srv/a.txt", false},
  };
  ExpectMaskMatches(std::begin(cases), std::end(cases));
}

TEST(MatchRegExp, FolderEntriesMatchFolderTestPaths) {
  const MatchCase cases[] = {
      {"*/Cache/", "/srv/Cache/", true},         {"*/Cache/", "/srv/a/b/Cache/", true},
      {"*/Cache/", "/srv/Cache/x/Cache/", true}, {"*/Cache/", "/srv/MyCache/", false},
      {"*/Cache/", "/srv/Cache", false},  // a file named Cache
      {"/srv/keep/", "/srv/keep/", true},        {"/srv/keep/", "/srv/keep/sub/", false},
  };
  ExpectMaskMatches(std::begin(cases), std::end(cases));
}

// The first match found decides; it is not a search for any match that reaches the end.
TEST(MatchRegExp, OnlyTheLeftmostFirstMatchCounts) {
  const MatchCase cases[] = {
      // The name occurs twice: the first occurrence ends inside the path.
      {"data.txt", "/srv/data.txt/data.txt", false},
      {"*data.txt", "/srv/data.txt/data.txt", true},
      {"*/data.txt", "/srv/data.txt/data.txt", true},
      // Alternatives are tried in order at the leftmost start.
      {"a|ab", "/srv/ab", false},
      {"ab|a", "/srv/ab", true},
      {"x+", "/srv/xxx", true},
  };
  ExpectMaskMatches(std::begin(cases), std::end(cases));
  // A lazy quantifier stops at its first chance.
  EXPECT_FALSE(MatchRegExp("x+?", "/srv/xxx"));
}

// Regular-expression characters keep their meaning, with the results users get from that.
TEST(MatchRegExp, MetacharactersOfMasksStayActive) {
  const MatchCase cases[] = {
      {"file(1).txt", "/srv/file(1).txt", false}, {"file(1).txt", "/srv/file1.txt", true},
      {"[ab].txt", "/srv/b.txt", true},           {"[ab].txt", "/srv/[ab].txt", false},
      {"*.(txt|log)", "/srv/a.log", true},
  };
  ExpectMaskMatches(std::begin(cases), std::end(cases));
}

TEST(MatchRegExp, PatternsThatDoNotCompileNeverMatch) {
  for (const std::string mask : {"[abc", "(", "*(", ")", "a{2,1}", "(?<"}) {
    EXPECT_FALSE(MatchRegExp(MaskToRegExp(mask), "/srv/" + mask)) << mask;
    EXPECT_FALSE(MatchRegExp(MaskToRegExp(mask), "")) << mask;
  }
  // Masks cannot end in a bare escape, raw patterns can.
  EXPECT_FALSE(MatchRegExp("x\\", "x\\"));
  EXPECT_FALSE(MatchRegExp("\\", ""));
}

// Linux names are bytes: a byte outside UTF-8 is one character to the wildcards.
TEST(MatchRegExp, SubjectsAndMasksNeedNotBeUtf8) {
  const MatchCase cases[] = {
      {"*.*", "/srv/caf\xE9", true},
      {"*.*", "/srv/caf\xE9/a.txt", true},
      {"*.txt", "/srv/caf\xE9.txt", true},
      {"*.txt", "/srv/\xFF\xFE\x80.txt", true},
      {"caf?.txt", "/srv/caf\xE9.txt", true},
      {"caf??.txt", "/srv/caf\xE9.txt", false},
      {"*/Cache/", "/srv/\xC0\xAF/Cache/", true},
      {"/srv/caf\xE9/", "/srv/caf\xE9/", true},
      {"/srv/caf\xE9/", "/srv/caf\xE8/", false},
      {"/srv/caf\xE9/", "/srv/caf\xC3\xA9/", false},  // the same letter, validly encoded
      {"*.txt", "/srv/ab\xE2\x82", false},            // a truncated sequence at the end
      {"ab?", "/srv/ab\xE2\x82", false},              // two stray bytes are two characters
      {"ab??", "/srv/ab\xE2\x82", true},
      {"Gr\u00fc\u00dfe.txt", "/srv/Gr\u00fc\u00dfe.txt", true},
  };
  ExpectMaskMatches(std::begin(cases), std::end(cases));
}

TEST(MatchRegExp, EmptyPatternMatchesOnlyAnEmptySubject) {
  EXPECT_TRUE(MatchRegExp("", ""));
  EXPECT_TRUE(MatchRegExp(".*", ""));
  EXPECT_FALSE(MatchRegExp("", "a"));
}

TEST(FolderEntries, GetTheirTrailingSlashOnce) {
  EXPECT_EQ(ToFolderEntry("/srv/keep"), "/srv/keep/");
  EXPECT_EQ(ToFolderEntry("/srv/keep/"), "/srv/keep/");
  EXPECT_EQ(MaskToRegExp(ToFolderEntry("/srv/keep")), "/srv/keep/");
  EXPECT_TRUE(IsFolderPattern(MaskToRegExp("*/Cache/")));
  EXPECT_FALSE(IsFolderPattern(MaskToRegExp("*.txt")));
  EXPECT_FALSE(IsFolderPattern(""));
}

}  // namespace
}  // namespace bramble
