#pragma once
// One job's record in the job-list file. Record versions 1 to 8 use the older layout (ANSI
// strings, fields added version by version); 9 and above the newest layout (UTF-16LE strings).

#include <cstddef>
#include <cstdint>

namespace bramble {

class ByteReader;
class ByteWriter;
class TKeepFileItem;

inline constexpr std::int32_t kNewestRecordVersion = 9;

// The description a job read from the file gets when it has none.
inline constexpr char kNoDescriptionText[] = "Please enter task description";

// Writes the fields of `version`, the running flag as it is now. Throws std::invalid_argument for
// a version below 1 (the headerless form is only read).
void SaveKeepFileItem(ByteWriter& stream, const TKeepFileItem& item, std::int32_t version);

// Reads one record into a job that is not running and returns its stored running flag (the
// caller starts the job once the whole list is read). Record version 0 or less reads nothing:
// the job keeps every default. Older versions take the include list from the file mask; then an
// empty description becomes kNoDescriptionText and the patterns are rebuilt (an empty include
// list becomes "*.*"). A record cut short or damaged throws TruncatedDataError; the job then
// holds what was read before the damage, the defaults for the rest, and the same finishing.
bool LoadKeepFileItem(ByteReader& stream, TKeepFileItem& item, std::int32_t version);

// The fewest bytes a record of `version` takes (every string empty); 0 for the headerless form.
std::size_t MinimumRecordSize(std::int32_t version);

}  // namespace bramble
