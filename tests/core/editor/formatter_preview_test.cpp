// The formatter editor's preview and how its result goes back into the formatter list.
#include "core/editor/formatter_preview.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

TEST(FormatterPreview, SamplesGetOneTrailingSeparator) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"/a", "/a/"}, {"/a/", "/a/"}, {"/a\\", "/a\\"}, {"/", "/"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(WithTrailingSeparator(in), out) << in;
}

TEST(FormatterPreview, ExpandsTheSampleFileAndJudgesTheDestination) {
  struct Case {
    const char* destination;
    const char* formatter;
    const char* text;
    bool bad;
  };
  const Case cases[] = {
      {"/dest/", "<file.name>.<file.ext>", "sample_file.txt", false},
      {"/dest/", "<file.name.ext>", "sample_file.txt", false},
      // The sample folder is relative: <file.path> loses as many characters as the destination.
      {"/d/", "<file.path><file.name.ext>", "der1/folder2/3/4/5/6/7/8/9/0/sample_file.txt", false},
      {"/dest/", "<work.folder><folder.1>", "/work/folder1", false},
      {"/dest/", "", "", false},
      // Leftovers of a broken token, and a relative destination, cannot be used.
      {"/dest/", "a>b", "a>b", true},
      {"/dest/", "x|y", "x|y", true},
      {"dest/", "<file.name.ext>", "sample_file.txt", true},
      {"", "<file.name.ext>", "sample_file.txt", true},
      {"", "<work.folder><file.name.ext>", "/work/sample_file.txt", false},
      // An unclosed token swallows the rest.
      {"/dest/", "abc<file.name", "abc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.destination) + " + " + c.formatter);
    const FormatterPreview preview = PreviewFormatter("/work/", c.destination, c.formatter);
    EXPECT_EQ(preview.text, c.text);
    EXPECT_EQ(preview.bad, c.bad);
  }
}

TEST(FormatterPreview, AnEditReplacesTheFirstEqualEntryAndANewOneIsAppended) {
  struct Case {
    FormatterEdit edit;
    std::vector<std::string> list;
    int index;
  };
  const Case cases[] = {
      {{"n", true, ""}, {"a", "b", "a", "n"}, 3},
      // A new formatter is appended even when the same text is listed.
      {{"a", true, ""}, {"a", "b", "a", "a"}, 3},
      {{"x", false, "a"}, {"x", "b", "a"}, 0},
      {{"x", false, "b"}, {"a", "x", "a"}, 1},
      // The edited entry is gone meanwhile: the text is kept as a new one.
      {{"x", false, "gone"}, {"a", "b", "a", "x"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit.text + " / " + c.edit.before);
    std::vector<std::string> list = {"a", "b", "a"};
    EXPECT_EQ(ApplyFormatterEdit(list, c.edit), c.index);
    EXPECT_EQ(list, c.list);
  }
}

}  // namespace
}  // namespace bramble
