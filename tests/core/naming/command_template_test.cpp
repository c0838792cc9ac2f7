/*
 * Tests the helpers that turn an archiver command template into a program and its arguments.
 * SplitCommandTemplate cuts at the first blank, and TemplateWords splits the rest into words at
 * blanks, with quotes grouping. FillPlaceholders then puts the archive and the file name in place
 * of %1 and %2 inside each word.
 */
#include "core/naming/command_template.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

TEST(CommandTemplate, TheProgramIsTheTextBeforeTheFirstBlank) {
  const TCommandTemplate split = SplitCommandTemplate("7zz a -aoa %1 %2");
  EXPECT_EQ(split.executable_name, "7zz");
  // The argument text keeps its leading blank.
  EXPECT_EQ(split.arguments, " a -aoa %1 %2");
  const TCommandTemplate alone = SplitCommandTemplate("pack");
  EXPECT_EQ(alone.executable_name, "pack");
  EXPECT_EQ(alone.arguments, "");
}

TEST(CommandTemplate, WordsSplitAtBlanksAndQuotesGroup) {
  struct Case {
    std::string arguments;
    std::vector<std::string> words;
  };
  // Tabs and runs of blanks both separate words; a pair of quotes with nothing between gives an
  // empty word.
  const Case cases[] = {
      {" a -aoa %1 %2", {"a", "-aoa", "%1", "%2"}},
      {"  e\t-o%2   \"%1\" ", {"e", "-o%2", "%1"}},
      {"x \"-p my secret\" \"\"", {"x", "-p my secret", ""}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TemplateWords(c.arguments), c.words) << c.arguments;
  // An unclosed quote is refused instead of giving a partial list of words.
  EXPECT_FALSE(TemplateWords(" a \"%1"));
}

TEST(CommandTemplate, PlaceholdersFillSingleWordsAndNamesNeverBecomeOptions) {
  const std::vector<std::string> words = {"a", "%1", "-o%2", "%2", "x%1%2y", "%3", "%"};
  // Values are put in once and never expanded again, so the "%1" inside the name stays as typed;
  // %3 and a lone % are left alone.
  const std::vector<std::string> filled =
      FillPlaceholders(words, "/arch/a b.7z", "-rf; \"%1\" $(x)");
  EXPECT_EQ(filled, (std::vector<std::string>{"a", "/arch/a b.7z", "-o-rf; \"%1\" $(x)",
                                              "./-rf; \"%1\" $(x)",
                                              "x/arch/a b.7z-rf; \"%1\" $(x)y", "%3", "%"}));
}

TEST(CommandTemplate, ANameThatBeginsAWordIsNeverReadAsAListFileOrAnOption) {
  struct Case {
    std::string value, expected;
  };
  const Case cases[] = {
      {"@list", "./@list"}, {"-x", "./-x"}, {"a@b", "a@b"}, {"/tmp/@list", "/tmp/@list"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // "./" is added only when the placeholder begins the word and the name starts with "@" or "-";
    // inside "-i%2" the name goes in unchanged.
    EXPECT_EQ(FillPlaceholders({"%2", "-i%2"}, "", c.value),
              (std::vector<std::string>{c.expected, "-i" + c.value}));
  }
}

}  // namespace
}  // namespace bramble
