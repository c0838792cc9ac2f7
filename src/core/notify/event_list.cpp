/*
 * Keeps the event list: each item links an event code with its sound and mail settings. The list
 * owns its items through unique_ptr, and each item points back to the list. The file holds a
 * count, then for each item its code, three flags and two strings. NotifyEvent finds the item for
 * a code and runs DoSound, then DoEmail. LoadProgramEventList reads the file in the program folder
 * and falls back to the default items when nothing usable was read.
 */
#include "core/notify/event_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/io/byte_stream.h"
#include "core/logs/logger.h"
#include "core/program/data_folder.h"
#include "core/settings/runtime_settings.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/read_file.h"
#include "platform/sound/sound_player.h"

namespace bramble {
namespace {

// The file is shared by the desktop program and the service, which may run as different users.
constexpr mode_t kEventListMode = 0644;

void Trace(const std::string& line) { TLogger::getInstance().debug(line); }

bool IsFile(const std::string& path) {
  // With the error_code overload, a missing or unreadable path gives false instead of throwing.
  std::error_code ignored;
  return !path.empty() && std::filesystem::is_regular_file(path, ignored);
}

// One stored item; throws TruncatedDataError when the data ends inside it.
void ReadItem(ByteReader& in, TBSWEventItem& item) {
  // The fields must be read in the order SaveToStream writes them.
  item.SetEventCode(in.ReadInt32());
  item.Enabled = in.ReadBool();
  item.EnabledSound = in.ReadBool();
  item.EnabledEmail = in.ReadBool();
  item.Email = in.ReadString();
  item.SoundFile = in.ReadString();
}

}  // namespace

const std::vector<std::int32_t>& DefaultEventCodes() {
  static const std::vector<std::int32_t> codes{
      ecErrorReadingLog, ecLogDamaged,     ecTaskCreated,    ecTaskDeleted,
      ecTaskDisabled,    ecTaskEnabled,    ecTaskChanged,    ecThreadStart,
      ecThreadFinished,  ecThreadStopped,  ecDiskSpaceCritical, ecDiskFull};
  return codes;
}

void TBSWEventItem::DoSound() const {
  // Both the runtime switch and an existing regular file are needed before anything plays.
  if (!RuntimeSettings()->NotifyBySound || !IsFile(SoundFile)) return;
  // A player set on the owning list takes precedence; otherwise the platform player runs
  // asynchronously and reports failures through the callback.
  if (Owner_ && Owner_->PlaySound) {
    Owner_->PlaySound(SoundFile);
  } else {
    // No sound device is no error to show: the trace says why nothing played.
    PlaySoundFileAsync(SoundFile, [file = SoundFile](const std::string& reason) {
      TLogger::getInstance().error("TBSWEventItem.DoSound() - cannot play " + file + ": " + reason);
    });
  }
}

int TBSWEventList::Add() {
  Items_.push_back(std::make_unique<TBSWEventItem>(this));
  return Count() - 1;
}

int TBSWEventList::Add(std::int32_t event_code, bool enabled, bool enabled_sound,
                       bool enabled_email, const std::string& sound_file,
                       const std::string& email) {
  // A duplicate or negative code, an empty contact or an empty sound file adds nothing and returns
  // 0, which cannot be told apart from the first index.
  if (FindItem(event_code) >= 0 || event_code < 0 || email.empty() || sound_file.empty()) {
    return 0;
  }
  const int index = Add();
  TBSWEventItem& item = (*this)[index];
  item.SetEventCode(event_code);
  item.Enabled = enabled;
  item.EnabledSound = enabled_sound;
  item.EnabledEmail = enabled_email;
  item.SoundFile = sound_file;
  item.Email = email;
  return index;
}

int TBSWEventList::Insert(int index) {
  index = std::clamp(index, 0, Count());
  // Returns the clamped position: with 3 items, Insert(10) inserts at 3 and returns 3.
  Items_.insert(Items_.begin() + index, std::make_unique<TBSWEventItem>(this));
  return index;
}

void TBSWEventList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  Items_.erase(Items_.begin() + index);
}

int TBSWEventList::FindItem(std::int32_t event_code) const {
  // The loop does not stop at a match, so it traces every code and, when codes repeat, returns the
  // last index that matches.
  int found = -1;
  for (int i = 0; i < Count(); ++i) {
    const std::int32_t current = (*this)[i].EventCode();
    Trace("--- TBSWEventList.FindItem(" + std::to_string(event_code) +
          ")) CurrEventCode=" + std::to_string(current));
    if (current == event_code) found = i;
  }
  return found;
}

void TBSWEventList::AddDefaults(const std::string& program_folder) {
  for (const std::int32_t code : DefaultEventCodes()) {
    // Add skips codes already present, so on a partly filled list this adds only the missing
    // default codes.
    Add(code, true, true, true, DataFolder(program_folder) + kDefaultEventSound,
        kDefaultEventContact);
  }
}

std::string TBSWEventList::SaveToStream() const {
  std::string out;
  ByteWriter writer(out);
  writer.WriteInt32(Count());
  for (const auto& item : Items_) {
    writer.WriteInt32(item->EventCode());
    writer.WriteBool(item->Enabled);
    writer.WriteBool(item->EnabledSound);
    writer.WriteBool(item->EnabledEmail);
    writer.WriteString(item->Email);
    writer.WriteString(item->SoundFile);
  }
  return out;
}

void TBSWEventList::LoadFromStream(std::string_view data) {
  // Items read before a truncation stay in the list; only the rest is lost, and the cause is
  // logged.
  Clear();
  ByteReader in(data);
  try {
    const std::int32_t count = in.ReadInt32();
    // Every item takes at least one byte, so a damaged count cannot make the loop outlast the data.
    for (std::int32_t index = 0; index < count && !in.AtEnd(); ++index) {
      auto item = std::make_unique<TBSWEventItem>(this);
      ReadItem(in, *item);
      Trace("=== TBSWEventList.LoadFromStream() Index=" + std::to_string(index) +
            ", EventCode=" + std::to_string(item->EventCode()) + ", SoundFile=" + item->SoundFile +
            ", Email=" + item->Email);
      // An item with a negative code is read to its end, so the next item stays aligned, but it is
      // not kept.
      if (item->EventCode() >= 0) Items_.push_back(std::move(item));
    }
  } catch (const TruncatedDataError& error) {
    TLogger::getInstance().error(std::string("TBSWEventList.LoadFromStream() - ") + error.what());
  }
}

bool TBSWEventList::SaveToFile(const std::string& path) const {
  // An empty path, or one ending in "/", names no file, so it is rejected before anything is
  // written.
  if (path.empty() || path.ends_with('/')) return false;
  std::string error;
  if (WriteFileAtomically(path, SaveToStream(), kEventListMode, &error)) return true;
  TLogger::getInstance().error("TBSWEventList.SaveToFile() - " + error);
  return false;
}

void TBSWEventList::LoadFromFile(const std::string& path) {
  Trace("--- TBSWEventList.LoadFromFile(" + path + ")");
  std::optional<std::string> data;
  try {
    data = ReadFileIfExists(path);
  } catch (const std::system_error& error) {
    TLogger::getInstance().error(std::string("TBSWEventList.LoadFromFile() - ") + error.what());
    return;
  }
  // A missing file leaves the list as it was; it is not cleared.
  if (data) LoadFromStream(*data);
}

void TBSWEventList::NotifyEvent(std::int32_t event_code, const std::string& text) const {
  const std::string prefix = "*** NotifyEvent(" + std::to_string(event_code) + ", " + text;
  Trace(prefix + ")");
  // An unknown code produces only the trace lines.
  const int index = FindItem(event_code);
  if (index >= 0) {
    const TBSWEventItem& item = (*this)[index];
    Trace(prefix + ") ItemFound.");
    Trace(prefix + ") DoSound.");
    item.DoSound();
    Trace(prefix + ") DoEmail.");
    item.DoEmail(text);
  }
  Trace(prefix + ") END.");
}

void LoadProgramEventList(TBSWEventList& list, const std::string& program_folder) {
  list.LoadFromFile(program_folder + kEventListFileName);
  // The defaults are added only when the list is empty after loading: the file was missing, empty,
  // or unusable, and the list held nothing before.
  if (list.Count() == 0) list.AddDefaults(program_folder);
}

}  // namespace bramble
