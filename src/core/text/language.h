#pragma once
// The numbered texts of both programs: captions, messages, progress words, event texts. Each has a
// built-in English value; a language file replaces them by number.
//
// Lookups may come from any thread at any time; the table is changed by one thread at a time
// (start-up, the language menu) and a reader always sees one whole table, old or new.

#include <functional>
#include <string>
#include <string_view>

namespace bramble {

constexpr int kLanguageTextCount = 755;

// The built-in English text n; empty outside 0..kLanguageTextCount-1.
std::string_view BuiltInText(int n);

// The text n in force now: the built-in one until a language is loaded; empty outside the table.
std::string LanguageText(int n);

// Puts the built-in texts in force and forgets the current language file.
void ResetLanguageToBuiltIn();

// Loads a language file: UTF-16LE lines, line n giving text n-1; a last line without a line feed
// and lines after the table's end are ignored, CR is dropped anywhere, a byte-order mark stays a
// character. Returns false and changes nothing when no file exists at `path`. When something is
// there but cannot be read, the built-in texts are left in force and std::system_error is thrown.
bool LoadLanguageFile(const std::string& path);

// The path of the language file last loaded; empty while the built-in texts are in force.
std::string CurrentLanguageFile();

// Told of every text applied by ResetLanguageToBuiltIn and LoadLanguageFile, in order, on the
// thread that changes the language and after the new text is visible to LanguageText. This is how
// windows bind texts to their controls. It must not change the language or the observer itself. An
// empty function removes the observer.
using LanguageTextObserver = std::function<void(int n, const std::string& text)>;
void SetLanguageTextObserver(LanguageTextObserver observer);

}  // namespace bramble
