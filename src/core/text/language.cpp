#include "core/text/language.h"

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "core/text/codec.h"
#include "core/text/language_builtin_texts.h"
#include "platform/fs/read_file.h"

namespace bramble {
namespace {

// One complete set of texts. A table is never changed once published, so a reader may keep
// using the one it loaded while a new language is put in force.
struct Table {
  std::array<std::string, kLanguageTextCount> texts;
  std::string file;
};

// The table in force: empty until the first reset; lookups then answer from the built-in texts.
// A reader holds the lock only to copy the pointer. (libstdc++'s atomic shared_ptr would do the
// same with a lock bit that the thread sanitizer cannot see.)
class CurrentTable {
 public:
  std::shared_ptr<const Table> load() const {
    std::lock_guard lock(mutex_);
    return table_;
  }
  void store(std::shared_ptr<const Table> table) {
    std::lock_guard lock(mutex_);
    table_.swap(table);
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const Table> table_;
};

CurrentTable& Current() {
  static CurrentTable current;
  return current;
}

// Serialises the writers and guards the observer; readers never take it.
struct Writer {
  std::mutex mutex;
  LanguageTextObserver observer;
};

Writer& TheWriter() {
  static Writer writer;
  return writer;
}

bool InTable(int n) {
  return n >= 0 && n < kLanguageTextCount;
}

std::shared_ptr<Table> BuiltInTable() {
  auto table = std::make_shared<Table>();
  for (int n = 0; n < kLanguageTextCount; ++n) {
    table->texts[n] = std::string(kBuiltInLanguageTexts[n]);
  }
  return table;
}

// Publishes the table, then tells the observer about texts [0, count) in order.
void Apply(std::shared_ptr<const Table> table, int count, const LanguageTextObserver& observer) {
  Current().store(table);
  if (!observer) return;
  for (int n = 0; n < count; ++n) observer(n, table->texts[n]);
}

void ResetLocked(const Writer& writer) {
  Apply(BuiltInTable(), kLanguageTextCount, writer.observer);
}

// The complete lines of a language file, at most one per text. Only a line feed ends a line,
// carriage returns vanish wherever they stand.
std::vector<std::string> CompleteLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::u16string line;
  for (const char16_t unit : text::LeBytesToUtf16(bytes, text::ByteOrderMark::kKeep)) {
    if (unit == u'\r') continue;
    if (unit != u'\n') {
      line.push_back(unit);
      continue;
    }
    lines.push_back(text::Utf16ToUtf8(line));
    line.clear();
    if (lines.size() == kLanguageTextCount) break;
  }
  return lines;
}

}  // namespace

std::string_view BuiltInText(int n) {
  return InTable(n) ? kBuiltInLanguageTexts[n] : std::string_view();
}

std::string LanguageText(int n) {
  if (!InTable(n)) return {};
  const std::shared_ptr<const Table> table = Current().load();
  if (!table) return std::string(kBuiltInLanguageTexts[n]);
  return table->texts[n];
}

std::string CurrentLanguageFile() {
  const std::shared_ptr<const Table> table = Current().load();
  return table ? table->file : std::string();
}

void ResetLanguageToBuiltIn() {
  Writer& writer = TheWriter();
  const std::lock_guard lock(writer.mutex);
  ResetLocked(writer);
}

bool LoadLanguageFile(const std::string& path) {
  Writer& writer = TheWriter();
  const std::lock_guard lock(writer.mutex);
  std::optional<std::string> bytes;
  try {
    bytes = ReadFileIfExists(path);
  } catch (...) {
    ResetLocked(writer);  // a broken file leaves the built-in texts, not the previous language
    throw;
  }
  if (!bytes) return false;
  ResetLocked(writer);

  const std::vector<std::string> lines = CompleteLines(*bytes);
  auto table = BuiltInTable();
  for (size_t n = 0; n < lines.size(); ++n) table->texts[n] = lines[n];
  table->file = path;
  Apply(std::move(table), static_cast<int>(lines.size()), writer.observer);
  return true;
}

void SetLanguageTextObserver(LanguageTextObserver observer) {
  Writer& writer = TheWriter();
  const std::lock_guard lock(writer.mutex);
  writer.observer = std::move(observer);
}

}  // namespace bramble
