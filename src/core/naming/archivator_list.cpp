/*
 * Holds the user's archivers in a vector in their added order and keeps the list file. Adopt is
 * the single place where an item is appended and given this list as its Owner. Every find scans
 * from the end, so the last match wins. Saving writes a 4-byte count and then each item's five
 * texts, replacing the file atomically. Loading clears the list, drops incomplete items and keeps
 * whatever was read before a truncation.
 */
#include "core/naming/archivator_list.h"

#include <algorithm>

#include "core/io/byte_stream.h"
#include "core/logs/logger.h"
#include "core/text/text_utils.h"
#include "platform/fs/atomic_file.h"

namespace bramble {
namespace {

constexpr mode_t kListFileMode = 0644;

template <typename Matches>
int LastIndexWhere(const std::vector<TArchivatorItem>& items, Matches matches) {
  // The scan runs backwards, and an empty list gives -1 at once.
  for (auto i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
    if (matches(items[static_cast<std::size_t>(i)])) return i;
  }
  return -1;
}

}  // namespace

TArchivatorItem& TArchivatorList::Adopt(TArchivatorItem item) {
  // A reference returned here lasts only until the vector next grows, as with any std::vector
  // element.
  item.Owner = this;
  items_.push_back(std::move(item));
  return items_.back();
}

int TArchivatorList::Add() {
  Adopt(TArchivatorItem{});
  return Count() - 1;
}

int TArchivatorList::Add(const std::string& exe_path, const std::string& extension,
                         const std::string& extract_command, const std::string& add_file_command,
                         const std::string& name) {
  TArchivatorItem item;
  item.ExePath = exe_path;
  item.Extension = extension;
  item.ExtractCommand = extract_command;
  item.AddFileCommand = add_file_command;
  item.Name = name;
  // The name must match exactly, while the extension is compared with ASCII letters folded, so
  // "zip" is turned down when "ZIP" is listed. Note that the extract command comes before the add
  // command in the parameters.
  if (!item.Complete() || FindItem(name) >= 0 || FindItemWithExtention(extension) >= 0) return 0;
  Adopt(std::move(item));
  return Count() - 1;
}

void TArchivatorList::Insert(int index) {
  // For example, Insert(-3) puts the item first, and Insert(99) on a two-item list appends it.
  const auto at = static_cast<std::size_t>(std::clamp(index, 0, Count()));
  TArchivatorItem item;
  // Set by hand because this path does not go through Adopt.
  item.Owner = this;
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
}

void TArchivatorList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
}

void TArchivatorList::Clear() {
  items_.clear();
}

int TArchivatorList::FindItem(std::string_view name) const {
  return LastIndexWhere(items_, [&](const TArchivatorItem& item) { return item.Name == name; });
}

int TArchivatorList::FindItemWithExeName(std::string_view exe_path) const {
  return LastIndexWhere(items_,
                        [&](const TArchivatorItem& item) { return item.ExePath == exe_path; });
}

int TArchivatorList::FindItemWithExtention(std::string_view extension) const {
  const std::string wanted = UpperCaseAscii(extension);
  return LastIndexWhere(items_, [&](const TArchivatorItem& item) {
    return UpperCaseAscii(item.Extension) == wanted;
  });
}

void TArchivatorList::SaveToStream(ByteWriter& stream) const {
  stream.WriteInt32(Count());
  for (const TArchivatorItem& item : items_) item.SaveToStream(stream);
}

bool TArchivatorList::LoadFromStream(std::string_view data) {
  Clear();
  ByteReader in(data);
  // ByteReader throws when the data runs out. Items adopted before that point stay in the list,
  // and a count of zero or less leaves it empty.
  try {
    // The count is not trusted for more than the items the data really holds.
    const std::int32_t count = in.ReadInt32();
    for (std::int32_t i = 0; i < count; ++i) {
      TArchivatorItem item;
      item.LoadFromStream(in);
      // Incomplete items are read and then discarded, so the stream stays aligned on the next
      // item.
      if (item.Complete()) Adopt(std::move(item));
    }
  } catch (const TruncatedDataError&) {
    return false;
  }
  return true;
}

bool TArchivatorList::SaveToFile(const std::string& path, std::string* error) const {
  std::string content;
  // The whole list is built in memory first, so the file is replaced in one write or not at all.
  ByteWriter out(content);
  SaveToStream(out);
  return WriteFileAtomically(path, content, kListFileMode, error);
}

void TArchivatorList::LoadFromFile(const std::string& path) {
  std::string content;
  // If the file cannot be read, the list is left as it was and not even cleared, since
  // LoadFromStream never runs.
  if (!ReadWholeFile(path, content)) return;
  if (!LoadFromStream(content))
    TLogger::getInstance().error("TArchivatorList.LoadFromFile() - damaged data in " + path);
}

}  // namespace bramble
