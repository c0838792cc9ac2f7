#pragma once
// The external archivers a user has defined, in the order they were added, and their list file
// Archivators.dat: a 4-byte count, then per item its five texts (each a 4-byte length and bytes).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/naming/archivator_item.h"

namespace bramble {

inline constexpr char kArchivatorsFileName[] = "Archivators.dat";

class TArchivatorList {
 public:
  TArchivatorList() = default;
  TArchivatorList(const TArchivatorList&) = delete;
  TArchivatorList& operator=(const TArchivatorList&) = delete;

  // Appends an item with the defaults of a new one; returns its index.
  int Add();
  // Appends a complete item unless one of the texts is empty or an item of the same name or the
  // same extension is listed; returns its index, or 0 when nothing was added (which is also the
  // first item's index: a caller that must know compares the count).
  int Add(const std::string& exe_path, const std::string& extension,
          const std::string& extract_command, const std::string& add_file_command,
          const std::string& name);
  // Inserts an item with the defaults at `index` (clamped to the list).
  void Insert(int index);
  // An index outside the list is ignored.
  void Delete(int index);
  void Clear();

  // The last matching index, or -1. Names and folders compare exactly, extensions with the ASCII
  // letters folded.
  int FindItem(std::string_view name) const;
  int FindItemWithExeName(std::string_view exe_path) const;
  int FindItemWithExtention(std::string_view extension) const;

  int Count() const { return static_cast<int>(items_.size()); }
  TArchivatorItem& operator[](int index) { return items_.at(static_cast<std::size_t>(index)); }
  const TArchivatorItem& operator[](int index) const {
    return items_.at(static_cast<std::size_t>(index));
  }

  void SaveToStream(ByteWriter& stream) const;
  // Clears the list first. Items with an empty text are dropped; a cut or damaged file keeps the
  // items read whole before the damage. False when the data ended early.
  bool LoadFromStream(std::string_view data);
  // Replaces the file atomically; false with the reason when it cannot be written.
  bool SaveToFile(const std::string& path, std::string* error = nullptr) const;
  // A missing file changes nothing; a damaged one is read as far as it goes.
  void LoadFromFile(const std::string& path);

 private:
  TArchivatorItem& Adopt(TArchivatorItem item);

  // Items keep a pointer to their list; the list is neither copied nor moved.
  std::vector<TArchivatorItem> items_;
};

}  // namespace bramble
