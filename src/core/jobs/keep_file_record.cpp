/*
 * Writes and reads a job's settings as a record of a given version, then hands the same stream to
 * the job's scheduler for its own part. Versions at or above kNewestRecordVersion use one fixed
 * layout with UTF-16LE strings; lower versions use the older layout, where each field group
 * appears only from the version that gained it and strings are stored as raw bytes. Each write
 * helper has a read helper that must consume the same fields in the same order. MinimumRecordSize
 * gives the fewest bytes a record of a version can take, counting each empty string by its length
 * prefix.
 */
#include "core/jobs/keep_file_record.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "core/io/byte_stream.h"
#include "core/jobs/comma_text.h"
#include "core/jobs/keep_file_item.h"
#include "core/logs/logger.h"
#include "core/text/codec.h"

namespace bramble {
namespace {

// Record versions at which the older layout gained fields.
constexpr std::int32_t kShortcutsSince = 2;
// A group is present in an older-layout record when the version is at least its constant, e.g.
// version 4 carries shortcuts and priority but not the structure flags that start at 5.
constexpr std::int32_t kPrioritySince = 3;
constexpr std::int32_t kStructureSince = 5;
constexpr std::int32_t kDiskAlarmSince = 6;
constexpr std::int32_t kDescriptionSince = 7;
constexpr std::int32_t kTouchSince = 8;

// Even an empty string costs these bytes, which is why MinimumRecordSize counts every string at
// kLength.
constexpr std::size_t kLength = 4;     // the length in front of every string
constexpr std::size_t kSchedule = 26;  // TScheduler::kStoredSize

bool IsNewLayout(std::int32_t version) {
  return version >= kNewestRecordVersion;
}

// Strings of a record: UTF-16LE in the newest layout, bytes as they are in the older one.
class RecordStrings {
 public:
  // The choice of encoding is fixed for the object's lifetime, so one instance serves a whole
  // record.
  explicit RecordStrings(std::int32_t version) : wide_(IsNewLayout(version)) {}

  void Write(ByteWriter& stream, const std::string& value) const {
    // In the new layout "ab" is stored as 4 bytes after its length; in the older one, as 2.
    stream.WriteString(wide_ ? text::Utf8ToUtf16Le(value) : value);
  }
  void WriteList(ByteWriter& stream, const std::vector<std::string>& entries) const {
    // A list travels as one comma-text string, read back by FromCommaText.
    Write(stream, ToCommaText(entries));
  }

  std::string Read(ByteReader& stream) const {
    // The offset is taken before the read so that the error names where the bad string began.
    const std::size_t start = stream.Position();
    std::string bytes = stream.ReadString();
    if (!wide_) return bytes;
    // UTF-16LE code units are two bytes each, so an odd count means the stream no longer lines up;
    // TruncatedDataError lets ReadFields treat this like a cut record.
    if (bytes.size() % 2 != 0) {  // never written: the record cannot be trusted past it
      throw TruncatedDataError("wide string of odd length " + std::to_string(bytes.size()) +
                               " at offset " + std::to_string(start));
    }
    return text::Utf16LeToUtf8(bytes);
  }
  std::vector<std::string> ReadList(ByteReader& stream) const {
    return FromCommaText(Read(stream));
  }

 private:
  bool wide_;
};

std::string Flag(bool value) {
  return value ? "1" : "0";
}

// For an older record that lacks some of these switches, the logged values are whatever the job
// held before loading.
void TraceSwitches(const TKeepFileItem& item) {
  TLogger::getInstance().debug(
      "TKeepFileItem.LoadFromStream() - data1:  RecreateEmptyFolders=" +
      Flag(item.RecreateEmptyFolders()) + " RewriteExists=" + Flag(item.RewriteExists()) +
      " CreateShortcut=" + Flag(item.CreateShortcut()) + " DeleteBadShortcut=" +
      Flag(item.DeleteBadShortcut()) + " CreateHelpFile=" + Flag(item.CreateHelpFile()) +
      " KeepSubfoldersStructure=" + Flag(item.KeepSubfoldersStructure()) + " PurgeIfAllOld=" +
      Flag(item.PurgeIfAllOld()) + " AddIgnoredFilesToLog=" + Flag(item.AddIgnoredFilesToLog()) +
      " AddIncludedFilesToLog=" + Flag(item.AddIncludedFilesToLog()) +
      " AddNotIncludedFilesToLog=" + Flag(item.AddNotIncludedFilesToLog()));
}

void TraceTail(const TKeepFileItem& item) {
  TLogger::getInstance().debug(
      "TKeepFileItem.LoadFromStream() - data2:  ModeCopy=" + std::to_string(item.ModeCopy()) +
      " IgnoredFileList=" + ToCommaText(item.IgnoredFileList()) +
      " IgnoredEmptyFoldersList=" + ToCommaText(item.IgnoredEmptyFoldersList()));
}

// --- Writing ---

void WriteHead(ByteWriter& out, const TKeepFileItem& item, const RecordStrings& strings) {
  out.WriteBool(item.Enabled());
  // The started flag is stored, but on reading it is returned to the caller rather than applied to
  // the job.
  out.WriteBool(item.Started());
  out.WriteBool(item.Selected());
  out.WriteBool(item.ShowIgnore());
  strings.Write(out, item.StartFolder());
  strings.Write(out, item.Destination());
  strings.Write(out, item.FileMask());
  // Enumerations are stored as one byte each and read back by casting that byte.
  out.WriteUInt8(static_cast<std::uint8_t>(item.DoIt()));
  out.WriteInt32(item.KeepDate());
  out.WriteUInt8(static_cast<std::uint8_t>(item.FileDate()));
  out.WriteBool(item.IgnoreReadOnly());
  out.WriteBool(item.IncludeSubFolders());
  out.WriteBool(item.DeleteEmptyFolders());
  out.WriteBool(item.Ziping());
  out.WriteBool(item.RecreateEmptyFolders());
  out.WriteBool(item.RewriteExists());
}

void WriteShortcutsAndHelp(ByteWriter& out, const TKeepFileItem& item,
                           const RecordStrings& strings) {
  out.WriteBool(item.CreateShortcut());
  out.WriteBool(item.DeleteBadShortcut());
  out.WriteBool(item.CreateShortcutForFolder());
  out.WriteBool(item.ChangeShortcutToURL());
  out.WriteBool(item.CreateHelpFile());
  strings.Write(out, item.ShortcutURL());
  strings.Write(out, item.HelpFileName());
  strings.WriteList(out, item.HelpFileText());
}

void WriteTouch(ByteWriter& out, const TKeepFileItem& item) {
  out.WriteBool(item.TouchSourceFiles());
  out.WriteBool(item.TouchDestFiles());
  out.WriteUInt8(item.TouchSourceTimes());
  out.WriteUInt8(item.TouchDestTimes());
}

void WriteIgnoreLists(ByteWriter& out, const TKeepFileItem& item, const RecordStrings& strings) {
  // ModeCopy is written both before and after the two lists; ReadIgnoreLists sets it from both, so
  // the trailing copy is the one that ends up in the job.
  out.WriteUInt32(item.ModeCopy());
  strings.WriteList(out, item.IgnoredFileList());
  strings.WriteList(out, item.IgnoredEmptyFoldersList());
  out.WriteUInt32(item.ModeCopy());
}

// Every field here is unconditional, including the include list and the three log switches, which
// no older-layout record has.
void WriteNewLayout(ByteWriter& out, const TKeepFileItem& item, const RecordStrings& strings) {
  WriteHead(out, item, strings);
  WriteShortcutsAndHelp(out, item, strings);
  out.WriteUInt8(static_cast<std::uint8_t>(item.Priority()));
  out.WriteBool(item.KeepSubfoldersStructure());
  out.WriteBool(item.PurgeIfAllOld());
  out.WriteDouble(item.LastFreeDiskAlarm());
  strings.Write(out, item.Description);
  strings.Write(out, item.DestinationFileNameFormatter());
  WriteTouch(out, item);
  strings.WriteList(out, item.IncludeFileList());
  out.WriteBool(item.AddIgnoredFilesToLog());
  out.WriteBool(item.AddIncludedFilesToLog());
  out.WriteBool(item.AddNotIncludedFilesToLog());
  WriteIgnoreLists(out, item, strings);
}

// Each group is skipped below the version that gained it; the ignore lists close every old record
// whatever its version.
void WriteOldLayout(ByteWriter& out, const TKeepFileItem& item, const RecordStrings& strings,
                    std::int32_t version) {
  WriteHead(out, item, strings);
  if (version >= kShortcutsSince) WriteShortcutsAndHelp(out, item, strings);
  if (version >= kPrioritySince) out.WriteUInt8(static_cast<std::uint8_t>(item.Priority()));
  if (version >= kStructureSince) {
    out.WriteBool(item.KeepSubfoldersStructure());
    out.WriteBool(item.PurgeIfAllOld());
  }
  if (version >= kDiskAlarmSince) out.WriteDouble(item.LastFreeDiskAlarm());
  if (version >= kDescriptionSince) {
    strings.Write(out, item.Description);
    strings.Write(out, item.DestinationFileNameFormatter());
  }
  if (version >= kTouchSince) WriteTouch(out, item);
  WriteIgnoreLists(out, item, strings);
}

// --- Reading: every field goes into the job as soon as it is read, so a cut record keeps what
// came before the cut. ---

bool ReadHead(ByteReader& in, TKeepFileItem& item, const RecordStrings& strings) {
  item.SetEnabled(in.ReadBool());
  // Kept apart rather than set on the job; LoadKeepFileItem returns it to the caller.
  const bool started = in.ReadBool();
  item.SetSelected(in.ReadBool());
  item.SetShowIgnore(in.ReadBool());
  item.SetStartFolder(strings.Read(in));
  item.SetDestination(strings.Read(in));
  item.SetFileMask(strings.Read(in));
  item.SetDoIt(static_cast<TKeepFileAction>(in.ReadUInt8()));
  item.SetKeepDate(in.ReadInt32());
  item.SetFileDate(static_cast<TFileTimeType>(in.ReadUInt8()));
  item.SetIgnoreReadOnly(in.ReadBool());
  item.SetIncludeSubFolders(in.ReadBool());
  item.SetDeleteEmptyFolders(in.ReadBool());
  item.SetZiping(in.ReadBool());
  item.SetRecreateEmptyFolders(in.ReadBool());
  item.SetRewriteExists(in.ReadBool());
  return started;
}

void ReadShortcutsAndHelp(ByteReader& in, TKeepFileItem& item, const RecordStrings& strings) {
  item.SetCreateShortcut(in.ReadBool());
  item.SetDeleteBadShortcut(in.ReadBool());
  item.SetCreateShortcutForFolder(in.ReadBool());
  item.SetChangeShortcutToURL(in.ReadBool());
  item.SetCreateHelpFile(in.ReadBool());
  item.SetShortcutURL(strings.Read(in));
  item.SetHelpFileName(strings.Read(in));
  item.SetHelpFileText(strings.ReadList(in));
}

void ReadTouch(ByteReader& in, TKeepFileItem& item) {
  item.SetTouchSourceFiles(in.ReadBool());
  item.SetTouchDestFiles(in.ReadBool());
  item.SetTouchSourceTimes(in.ReadUInt8());
  item.SetTouchDestTimes(in.ReadUInt8());
}

void ReadIgnoreLists(ByteReader& in, TKeepFileItem& item, const RecordStrings& strings) {
  item.SetModeCopy(in.ReadUInt32());
  item.SetIgnoredFileList(strings.ReadList(in));
  item.SetIgnoredEmptyFoldersList(strings.ReadList(in));
  item.SetModeCopy(in.ReadUInt32());  // the second copy is the one kept
  TraceTail(item);
}

bool ReadNewLayout(ByteReader& in, TKeepFileItem& item, const RecordStrings& strings) {
  const bool started = ReadHead(in, item, strings);
  ReadShortcutsAndHelp(in, item, strings);
  item.SetPriority(static_cast<TThreadPriority>(in.ReadUInt8()));
  item.SetKeepSubfoldersStructure(in.ReadBool());
  item.SetPurgeIfAllOld(in.ReadBool());
  item.SetLastFreeDiskAlarm(in.ReadDouble());
  // Description is a public member, assigned directly rather than through a setter.
  item.Description = strings.Read(in);
  item.SetDestinationFileNameFormatter(strings.Read(in));
  ReadTouch(in, item);
  item.SetIncludeFileList(strings.ReadList(in));
  item.SetAddIgnoredFilesToLog(in.ReadBool());
  item.SetAddIncludedFilesToLog(in.ReadBool());
  item.SetAddNotIncludedFilesToLog(in.ReadBool());
  TraceSwitches(item);
  ReadIgnoreLists(in, item, strings);
  return started;
}

bool ReadOldLayout(ByteReader& in, TKeepFileItem& item, const RecordStrings& strings,
                   std::int32_t version) {
  const bool started = ReadHead(in, item, strings);
  if (version >= kShortcutsSince) ReadShortcutsAndHelp(in, item, strings);
  if (version >= kPrioritySince) item.SetPriority(static_cast<TThreadPriority>(in.ReadUInt8()));
  if (version >= kStructureSince) {
    item.SetKeepSubfoldersStructure(in.ReadBool());
    item.SetPurgeIfAllOld(in.ReadBool());
  }
  if (version >= kDiskAlarmSince) item.SetLastFreeDiskAlarm(in.ReadDouble());
  if (version >= kDescriptionSince) {
    item.Description = strings.Read(in);
    item.SetDestinationFileNameFormatter(strings.Read(in));
  }
  if (version >= kTouchSince) ReadTouch(in, item);
  TraceSwitches(item);
  ReadIgnoreLists(in, item, strings);
  return started;
}

// What every read job gets, whether its record was whole or cut.
void FinishLoadedItem(TKeepFileItem& item, std::int32_t version) {
  // Older records have no include list: their file mask is it.
  if (!IsNewLayout(version)) item.SetIncludeFileList(FromCommaText(item.FileMask()));
  // An empty description, whether stored empty or never read, is replaced by the default text.
  if (item.Description.empty()) item.Description = kNoDescriptionText;
  // Rebuilt last, after every list has taken its loaded or derived value, so the patterns match
  // the lists.
  item.RebuildRegExpLists();
}

// On a cut record the job is finished with what was read and the error is rethrown, so the caller
// learns of the cut but holds a usable job; other exceptions pass through without finishing the
// job.
bool ReadFields(ByteReader& in, TKeepFileItem& item, std::int32_t version) {
  const RecordStrings strings(version);
  try {
    const bool started = IsNewLayout(version) ? ReadNewLayout(in, item, strings)
                                              : ReadOldLayout(in, item, strings, version);
    FinishLoadedItem(item, version);
    return started;
  } catch (const TruncatedDataError&) {
    FinishLoadedItem(item, version);
    throw;
  }
}

}  // namespace

// Versions below 1 have no layout and are refused; the scheduler's part always follows the fields
// and is written with the same version.
void SaveKeepFileItem(ByteWriter& stream, const TKeepFileItem& item, std::int32_t version) {
  if (version < 1) {
    throw std::invalid_argument("no job record layout for version " + std::to_string(version));
  }
  const RecordStrings strings(version);
  if (IsNewLayout(version)) {
    WriteNewLayout(stream, item, strings);
  } else {
    WriteOldLayout(stream, item, strings, version);
  }
  item.Scheduler().SaveToStreamVer(stream, version);
}

// A version of 0 or less reads nothing and reports the job as not started; if reading the fields
// throws, the scheduler part is not read.
bool LoadKeepFileItem(ByteReader& stream, TKeepFileItem& item, std::int32_t version) {
  TLogger::getInstance().debug("TKeepFileItem.LoadFromStream() - ver=" + std::to_string(version));
  if (version <= 0) return false;
  const bool started = ReadFields(stream, item, version);
  item.Scheduler().LoadFromStream(stream, version);
  return started;
}

std::size_t MinimumRecordSize(std::int32_t version) {
  if (version <= 0) return 0;
  // Head: four flags, three strings, the action byte, the 4-byte keep date, the file-date byte and
  // four more flags make 4 + 12 + 10 = 26, plus the last two flags, giving 28.
  const std::size_t head = 4 + 3 * kLength + 10 + 2;
  const std::size_t shortcuts_and_help = 5 + 3 * kLength;
  const std::size_t touch = 4;
  const std::size_t ignore_lists = 4 + 2 * kLength + 4;
  if (IsNewLayout(version)) {
    // With the values above: 28 + 17 + 3 + 8 + 8 + 4 + 4 + 3 + 16 + 26 = 117 bytes.
    return head + shortcuts_and_help + 3 + 8 + 2 * kLength + touch + kLength + 3 + ignore_lists +
           kSchedule;
  }
  // In the older layout, version 1 comes to 28 + 16 + 26 = 70 bytes; each later group adds its own
  // size, so version 8 comes to 70 + 17 + 1 + 2 + 8 + 8 + 4 = 110.
  std::size_t size = head + ignore_lists + kSchedule;
  if (version >= kShortcutsSince) size += shortcuts_and_help;
  if (version >= kPrioritySince) size += 1;
  if (version >= kStructureSince) size += 2;
  if (version >= kDiskAlarmSince) size += 8;
  if (version >= kDescriptionSince) size += 2 * kLength;
  if (version >= kTouchSince) size += touch;
  return size;
}

}  // namespace bramble
