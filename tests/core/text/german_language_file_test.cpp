// The German language file shipped with the programs, read by the real loader and held against the
// built-in English texts it replaces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/editor/language_files.h"
#include "core/text/language.h"

namespace bramble {
namespace {

// The placeholders of a format text in order ("%%" is a literal, not one of them): "%", an
// optional index and ":", an optional "-", a width, an optional "." and precision, a letter.
std::vector<std::string> Placeholders(const std::string& text) {
  std::vector<std::string> found;
  const auto digits = [&](std::size_t i) {
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '*')) ++i;
    return i;
  };
  for (std::size_t start = text.find('%'); start != std::string::npos; start = text.find('%', start)) {
    if (start + 1 < text.size() && text[start + 1] == '%') {
      start += 2;
      continue;
    }
    std::size_t i = digits(start + 1);
    if (i < text.size() && text[i] == ':') i = digits(i + 1);
    else i = start + 1;
    if (i < text.size() && text[i] == '-') ++i;
    i = digits(i);
    if (i < text.size() && text[i] == '.') i = digits(i + 1);
    if (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
      found.push_back(text.substr(start, i + 1 - start));
      start = i + 1;
    } else {
      start += 1;
    }
  }
  return found;
}

// Accelerator marks and literal ampersands ("&&") counted apart.
std::pair<int, int> Ampersands(std::string_view text) {
  int marks = 0;
  int literals = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (i + 1 < text.size() && text[i + 1] == '&') {
      ++literals;
      ++i;
    } else {
      ++marks;
    }
  }
  return {marks, literals};
}

class GermanLanguageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("BRAMBLE_SOURCE_DIR");
    if (!source) GTEST_SKIP() << "BRAMBLE_SOURCE_DIR is not set (run through ctest)";
    data_ = std::string(source) + "/data/";
    path_ = data_ + "Language/German.lng";
    ResetLanguageToBuiltIn();
  }
  void TearDown() override {
    SetLanguageTextObserver({});
    ResetLanguageToBuiltIn();
  }

  std::string data_;
  std::string path_;
};

// Every line of the file, and nothing after it: a short file would leave English texts behind
// silently, and an unended last line would be dropped by the loader.
TEST_F(GermanLanguageFile, HoldsExactlyOneEndedLinePerText) {
  std::ifstream in(path_, std::ios::binary);
  ASSERT_TRUE(in) << path_;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(bytes.size() % 2, 0u);
  int line_feeds = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    if (bytes[i] == '\n' && bytes[i + 1] == '\0') {
      ++line_feeds;
      ASSERT_GE(i, 2u);
      EXPECT_EQ(bytes.substr(i - 2, 2), std::string("\r\0", 2)) << "line " << line_feeds;
    }
  }
  EXPECT_EQ(line_feeds, kLanguageTextCount);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));
  EXPECT_NE(bytes.substr(0, 2), "\xFF\xFE") << "a byte-order mark would become part of text 0";

  int applied = 0;
  SetLanguageTextObserver([&applied](int, const std::string&) { ++applied; });
  ASSERT_TRUE(LoadLanguageFile(path_));
  EXPECT_EQ(applied, 2 * kLanguageTextCount);  // the reset to English, then one text a line
  EXPECT_EQ(CurrentLanguageFile(), path_);
}

// The shapes the program relies on when it fills, splits and joins texts.
TEST_F(GermanLanguageFile, KeepsTheShapeOfEveryEnglishText) {
  ASSERT_TRUE(LoadLanguageFile(path_));
  for (int n = 0; n < kLanguageTextCount; ++n) {
    SCOPED_TRACE("text " + std::to_string(n));
    const std::string english(BuiltInText(n));
    const std::string german = LanguageText(n);

    // The checked formatter rejects a text whose arguments differ from the caller's.
    EXPECT_EQ(Placeholders(german), Placeholders(english)) << german;
    EXPECT_EQ(german.empty(), english.empty()) << german;
    EXPECT_EQ(std::count(german.begin(), german.end(), '|'),
              std::count(english.begin(), english.end(), '|'))
        << german;
    EXPECT_EQ(Ampersands(german), Ampersands(english)) << german;
    // Texts joined with paths, numbers and other texts bring their own blanks.
    if (!english.empty()) {
      EXPECT_EQ(german.front() == ' ', english.front() == ' ') << '"' << german << '"';
      EXPECT_EQ(german.back() == ' ', english.back() == ' ') << '"' << german << '"';
    }
  }
  EXPECT_EQ(LanguageText(kLanguageTextCount), "");
}

// Decoded from UTF-16 as written: umlauts and sharp s arrive whole, and the texts are German.
TEST_F(GermanLanguageFile, ReadsAsGerman) {
  ASSERT_TRUE(LoadLanguageFile(path_));
  const std::pair<int, std::string_view> cases[] = {
      {0, "Beenden"},
      {9, "L\xC3\xB6schen"},
      {42, "Auftrags&liste"},
      {101, "M\xC3\xA4rz"},
      {159,
       "Gr\xC3\xB6\xC3\x9F"
       "e"},
      {293,
       "Durchsuchte Dateien: %d; Gefunden: %d; Verschoben: %d; Kopiert: %d; Gel\xC3\xB6scht: %d; "
       "Archiviert: %d; Fehler: %d"},
      {537, "Laufwerk %s ist voll."},
      {749, "Deutsch"},
      {753, "Sprache"},
  };
  for (const auto& [n, expected] : cases) EXPECT_EQ(LanguageText(n), expected) << "text " << n;
}

// Shipped where the language menu looks for it, under the name the menu shows.
TEST_F(GermanLanguageFile, IsOfferedByTheLanguageMenu) {
  const std::vector<LanguageChoice> choices = ListLanguageFiles(data_);
  const auto german = std::find_if(choices.begin(), choices.end(),
                                   [](const LanguageChoice& c) { return c.name == "German"; });
  ASSERT_NE(german, choices.end());
  EXPECT_TRUE(LoadLanguageFile(german->path));
}

}  // namespace
}  // namespace bramble
