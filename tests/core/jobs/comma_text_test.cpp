/*
 * Tests the conversion between a list of strings and one comma-separated line. ToCommaText joins
 * entries with commas, puts quotes round an entry holding a blank, comma, quote or control byte,
 * and doubles the quotes inside it. FromCommaText splits such a line back and trims blanks around
 * unquoted entries. Table cases pin exact texts in each direction, and the last test feeds the
 * writer's output to the reader for lists with empty entries, quotes, line breaks and a NUL byte.
 */
#include "core/jobs/comma_text.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

using List = std::vector<std::string>;

TEST(CommaText, Writing) {
  const struct {
    List entries;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{""}, R"("")"},
      {{"*.txt", "*.log"}, "*.txt,*.log"},
      {{"a b"}, R"("a b")"},
      {{"a,b"}, R"("a,b")"},
      {{R"(say "hi")"}, R"("say ""hi""")"},
      {{"tab\there"}, "\"tab\there\""},
      {{"a", "", "b"}, "a,,b"},
      {{"a", ""}, "a,"},
      {{"", ""}, ","},
      {{"Zürich\\Akten"}, "Zürich\\Akten"},  // bytes above the blank need no quotes
  };
  // A lone empty entry is written as "" so that it differs from the empty list, which writes
  // nothing; among other entries an empty one stays bare, so {"", ""} is a single comma.
  for (const auto& c : cases) EXPECT_EQ(ToCommaText(c.entries), c.text) << c.text;
}

TEST(CommaText, Reading) {
  const struct {
    const char* text;
    List entries;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {R"("")", {""}},
      {"*.txt,*.log", {"*.txt", "*.log"}},
      {"  *.txt ,\t*.log  ", {"*.txt", "*.log"}},
      {"*.txt *.log", {"*.txt", "*.log"}},  // a blank ends an unquoted entry
      {R"("a b",c)", {"a b", "c"}},
      {R"("say ""hi""")", {R"(say "hi")"}},
      {R"("a"b)", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a", ""}},
      {"a, ", {"a"}},  // only a comma that is the very last character adds an entry
      {",", {"", ""}},
      {R"("open to the end)", {"open to the end"}},
      {"\"\",x", {"", "x"}},
  };
  // An unclosed quote runs to the end of the text, and text right after a closing quote starts a
  // new entry, so "a"b gives two entries.
  for (const auto& c : cases) EXPECT_EQ(FromCommaText(c.text), c.entries) << c.text;
}

TEST(CommaText, EveryListSurvivesTheRoundTrip) {
  const List lists[] = {
      {},
      {""},
      {"", ""},
      {"a", ""},
      {"", "a"},
      {" leading", "trailing ", "in side"},
      {R"(")", R"("")", R"(a"b)", ","},
      {"line\r\nbreak", std::string("nul\0byte", 8)},
      {"Where are my old files?", "Your files were moved to archive folder like the old ones."},
  };
  for (const auto& list : lists) {
    // The written text is the failure message, so a mismatch shows exactly what the reader was
    // given.
    EXPECT_EQ(FromCommaText(ToCommaText(list)), list) << ToCommaText(list);
  }
}

}  // namespace
}  // namespace bramble
