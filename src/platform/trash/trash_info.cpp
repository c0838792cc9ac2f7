/*
 * Builds the texts of the freedesktop.org Trash: percent-encoded paths, the info file body, and
 * candidate names that leave room for the info suffix. It also reads mount IDs and mount points
 * from mountinfo text. Everything here is string work; nothing touches the file system.
 */
#include "platform/trash/trash_info.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <utility>

namespace bramble {
namespace {

constexpr std::string_view kInfoSuffix = ".trashinfo";

bool KeptAsIs(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' || byte == '_' || byte == '.' ||
         byte == '~';
}

// mountinfo writes space, tab, newline and backslash as \ooo.
std::string Unescape(std::string_view field) {
  // True only when position k exists and holds an octal digit, so a backslash near the end is
  // copied as it is.
  const auto octal = [&](std::size_t k) {
    return k < field.size() && field[k] >= '0' && field[k] <= '7';
  };
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      // Three octal digits make one byte: \040 gives 0*64 + 4*8 + 0 = 32, a space.
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

// Splits on single spaces and stops after `wanted` fields, so the rest of a long line is never
// looked at; two spaces in a row give an empty field.
std::vector<std::string_view> Fields(std::string_view line, std::size_t wanted) {
  std::vector<std::string_view> fields;
  while (fields.size() < wanted && !line.empty()) {
    const auto space = line.find(' ');
    fields.push_back(line.substr(0, space));
    if (space == std::string_view::npos) break;
    line.remove_prefix(space + 1);
  }
  return fields;
}

}  // namespace

std::string PercentEncodePath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (KeptAsIs(byte)) {
      encoded += c;
    } else {
      encoded += '%';
      // High nibble, then low: a space (0x20) becomes %20.
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0f];
    }
  }
  return encoded;
}

std::string TrashInfoText(std::string_view original_path, const LocalDateTime& deleted) {
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", deleted.year, deleted.month,
                deleted.day, deleted.hour, deleted.minute, deleted.second);
  return "[Trash Info]\nPath=" + PercentEncodePath(original_path) + "\nDeletionDate=" + date + "\n";
}

std::string TrashEntryName(std::string_view name, int n) {
  const std::string tail = n <= 1 ? "" : "." + std::to_string(n);
  // NAME_MAX less the ten bytes of .trashinfo and the tail: for n = 3 the tail .3 leaves 255 - 10
  // - 2 = 243 bytes of the name.
  const std::size_t room = NAME_MAX - kInfoSuffix.size() - tail.size();
  return std::string(name.substr(0, room)) + tail;
}

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const auto fields = Fields(line, 5);
    if (fields.size() < 5) continue;
    MountEntry mount;
    const auto [end_of_id, error] =
        std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), mount.id);
    // Lines whose first field is not wholly a number are skipped, as are lines with fewer than
    // five fields.
    if (error != std::errc() || end_of_id != fields[0].data() + fields[0].size()) continue;
    mount.mount_point = Unescape(fields[4]);
    mounts.push_back(std::move(mount));
  }
  return mounts;
}

}  // namespace bramble
