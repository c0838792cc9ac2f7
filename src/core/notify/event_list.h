#pragma once
// The configured notifications: per event code a sound to play and a contact to mail, kept in
// EventList.dat in the program folder. Both programs hold one list; whoever notices an event
// raises it through NotifyEvent.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bramble {

class TBSWEventList;
class TBSWEmailContactList;
class ByteReader;

// The events the programs raise; a negative code marks an unused item.
enum TEventCode : std::int32_t {
  ecErrorReadingLog = 476,
  ecLogDamaged = 477,
  ecTaskCreated = 513,
  ecTaskDeleted = 514,
  ecTaskDisabled = 515,
  ecTaskEnabled = 516,
  ecTaskChanged = 517,
  ecThreadStart = 518,
  ecThreadFinished = 519,
  ecThreadStopped = 520,
  ecDiskSpaceCritical = 521,
  ecDiskFull = 522,
};

// The twelve codes of the default list, in its order.
const std::vector<std::int32_t>& DefaultEventCodes();

// The contact the default list mails to: the address book's sample entry.
inline constexpr char kDefaultEventContact[] = "Default emails";
inline constexpr char kDefaultEventSound[] = "CHIMES.WAV";

class TBSWEventItem {
 public:
  explicit TBSWEventItem(TBSWEventList* owner = nullptr) : Owner_(owner) {}

  std::int32_t EventCode() const { return FEventCode; }
  void SetEventCode(std::int32_t value) { FEventCode = value; }

  bool Enabled = false;
  bool EnabledSound = false;
  bool EnabledEmail = false;
  std::string Email;  // the name of a contact, not an address
  std::string SoundFile;

  TBSWEventList* Owner() const { return Owner_; }

  // Plays SoundFile when sounds are on for the process and the file exists; returns at once.
  void DoSound() const;
  // Mails `text` to the contact named Email when mails are on for the process; the sending
  // happens on the mail thread.
  void DoEmail(const std::string& text) const;

 private:
  std::int32_t FEventCode = -1;
  TBSWEventList* Owner_;
};

class TBSWEventList {
 public:
  TBSWEventList() = default;
  TBSWEventList(const TBSWEventList&) = delete;
  TBSWEventList& operator=(const TBSWEventList&) = delete;

  int Count() const { return static_cast<int>(Items_.size()); }
  TBSWEventItem& operator[](int index) const { return *Items_[static_cast<size_t>(index)]; }
  auto begin() const { return Items_.begin(); }
  auto end() const { return Items_.end(); }

  // An item with the creation defaults at the end; its index.
  int Add();
  // 0 without adding when the code is listed already or negative, or Email or SoundFile is empty.
  int Add(std::int32_t event_code, bool enabled, bool enabled_sound, bool enabled_email,
          const std::string& sound_file, const std::string& email);
  int Insert(int index);
  void Delete(int index);  // an index outside the list is ignored
  void Clear() { Items_.clear(); }

  // The last item with the code, else -1.
  int FindItem(std::int32_t event_code) const;

  // The twelve default items mailing to the sample contact and chiming `program_folder`'s sound.
  void AddDefaults(const std::string& program_folder);

  std::string SaveToStream() const;
  // Clears first. Items with a negative code are dropped; a stream cut inside an item keeps the
  // whole items before it.
  void LoadFromStream(std::string_view data);
  // Does nothing when `path` names no file; the file is replaced as a whole.
  bool SaveToFile(const std::string& path) const;
  // Does nothing when the file is missing; a damaged file loads its whole items.
  void LoadFromFile(const std::string& path);

  // Plays the event's sound and mails its text, as the item for the code says. Only the trace
  // tells what happened; a failure never reaches the caller.
  void NotifyEvent(std::int32_t event_code, const std::string& text) const;

  // The address book DoEmail looks the contact up in (not owned; none: no mail).
  const TBSWEmailContactList* Contacts = nullptr;
  // How a sound is played; tests listen here.
  std::function<void(const std::string& path)> PlaySound;

 private:
  std::vector<std::unique_ptr<TBSWEventItem>> Items_;
};

// What a program loads at start: the list of `program_folder`'s EventList.dat, or the default
// list when the file holds no usable item. The defaults are not written until someone changes them.
void LoadProgramEventList(TBSWEventList& list, const std::string& program_folder);
inline constexpr char kEventListFileName[] = "EventList.dat";

}  // namespace bramble
