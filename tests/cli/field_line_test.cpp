#include "cli/field_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bramble {
namespace {

// A field's own TAB, line breaks and backslashes are escaped, so that a line splits back into the
// fields it was made of; every other byte passes as it is.
TEST(FieldLineTest, EscapesOnlyWhatWouldSplitOrConfuseTheLine) {
  struct Case {
    std::string field;
    std::string escaped;
  };
  for (const Case& c : std::vector<Case>{
           {"", ""},
           {"/srv/plain name.txt", "/srv/plain name.txt"},
           {"a\tb", "a\\tb"},
           {"\r\n", "\\r\\n"},
           {"C:\\dir\\", "C:\\\\dir\\\\"},
           {"\\t", "\\\\t"},
           {"caf\xc3\xa9\xff\n", "caf\xc3\xa9\xff\\n"},
       }) {
    EXPECT_EQ(EscapedField(c.field), c.escaped) << c.field;
  }
  EXPECT_EQ(FieldLine({"x\ty", "", "z\n"}), "x\\ty\t\tz\\n");
}

}  // namespace
}  // namespace bramble
