/*
 * Tests the event list that ties event codes to sound and mail notification: defaults or a stored
 * file on load, tolerance of damaged bytes, Add's refusals, lookup by code, and what NotifyEvent
 * does under the process-wide notify switches. The fixture swaps PlaySound for a recorder, so
 * sound attempts are captured without audio, and it reinstalls default settings when each test
 * ends. One test plays through the real sound path with standard error redirected to a file and
 * checks the trace instead. The last tests join the contact list through the contact edits and
 * check that no mail is queued and no sender starts when the switch is off or the named contact is
 * missing.
 */
#include "core/notify/event_list.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/io/byte_stream.h"
#include "core/logs/logger.h"
#include "core/notify/contact_edits.h"
#include "core/notify/email_contact_list.h"
#include "core/notify/send_email.h"
#include "core/settings/runtime_settings.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

class EventListTest : public ::testing::Test {
 protected:
  EventListTest() {
    // Every path the list would play is appended to played instead of reaching the sound system.
    list.PlaySound = [this](const std::string& path) { played.push_back(path); };
  }
  // Default settings go back in, so switches set by one test do not leak into the next.
  ~EventListTest() override { InstallRuntimeSettings(Settings{}); }

  // Installs settings with only the two notify switches taken from the arguments.
  void Switches(bool sound, bool email) {
    Settings settings;
    settings.NotifyBySound = sound;
    settings.NotifyByEmail = email;
    InstallRuntimeSettings(settings);
  }

  TempDir dir;
  TBSWEventList list;
  std::vector<std::string> played;
};

// One stored item as the file holds it.
void WriteItem(ByteWriter& out, std::int32_t code, const std::string& email,
               const std::string& sound) {
  // The order must match the list file: code, three flags written as true, false, true, then the
  // contact name and the sound path.
  out.WriteInt32(code);
  out.WriteBool(true);
  out.WriteBool(false);
  out.WriteBool(true);
  out.WriteString(email);
  out.WriteString(sound);
}

TEST_F(EventListTest, AFileWithOnlyUnusedItemsGivesTheTwelveDefaultsWithoutWritingThem) {
  std::string bytes;
  ByteWriter out(bytes);
  out.WriteInt32(1);
  // Code -1 marks the item as unused even though it names a contact and a sound file.
  WriteItem(out, -1, "someone", "/x.wav");
  dir.WriteFile("EventList.dat", bytes);

  // The program folder ends in a slash; the default sound path is built from it.
  LoadProgramEventList(list, dir.path() + "/");
  // The only stored item is unused, so twelve defaults take the place of the list.
  ASSERT_EQ(list.Count(), 12);
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list[i].EventCode(), DefaultEventCodes()[static_cast<size_t>(i)]);
    EXPECT_TRUE(list[i].Enabled && list[i].EnabledSound && list[i].EnabledEmail);
    EXPECT_EQ(list[i].Email, "Default emails");
    EXPECT_EQ(list[i].SoundFile, dir.path() + "/CHIMES.WAV");
  }
  // The file still holds exactly the bytes written: the defaults live only in memory.
  EXPECT_EQ(dir.ReadFile("EventList.dat"), bytes);

  TBSWEventList missing;
  // A folder without a list file also yields the twelve defaults.
  LoadProgramEventList(missing, dir.path() + "/nowhere/");
  EXPECT_EQ(missing.Count(), 12);
}

TEST_F(EventListTest, AStoredListComesBackAsSavedAndADamagedOneKeepsItsWholeItems) {
  list.Add(513, true, false, true, "/s/a.wav", "ops");
  // The flags go in the order Enabled, EnabledSound and then a third one, as the checks on item 1
  // show.
  list.Add(520, false, true, false, "/s/b.wav", "night shift");
  ASSERT_TRUE(list.SaveToFile(dir / "EventList.dat"));
  const std::string whole = dir.ReadFile("EventList.dat");

  TBSWEventList loaded;
  loaded.LoadFromFile(dir / "EventList.dat");
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded[1].EventCode(), 520);
  EXPECT_FALSE(loaded[1].Enabled);
  EXPECT_TRUE(loaded[1].EnabledSound);
  EXPECT_EQ(loaded[1].Email, "night shift");
  EXPECT_EQ(loaded[1].SoundFile, "/s/b.wav");
  // Saving the loaded list gives the same bytes, so load and save agree on the format.
  EXPECT_EQ(loaded.SaveToStream(), whole);

  // Cut at every byte: never more items than were whole, never a crash.
  const std::size_t first_item_end = 4 + 4 + 3 + 4 + 3 + 4 + 8;
  for (std::size_t size = 0; size < whole.size(); ++size) {
    // Each load reuses one list, so it must replace whatever the previous load kept.
    loaded.LoadFromStream(std::string_view(whole).substr(0, size));
    EXPECT_EQ(loaded.Count(), size >= first_item_end ? 1 : 0) << size;
  }

  // A count far beyond the data reads what is there.
  std::string huge = whole;
  // Bytes ff ff ff 7f make the count INT32_MAX read little-endian, while the two items behind it
  // stay intact.
  huge[0] = huge[1] = huge[2] = '\xff';
  huge[3] = '\x7f';
  loaded.LoadFromStream(huge);
  EXPECT_EQ(loaded.Count(), 2);
}

TEST_F(EventListTest, AddRefusesWhatCannotNotifyAndFindItemTakesTheLastMatch) {
  // The first accepted item gets index 0.
  EXPECT_EQ(list.Add(513, true, true, true, "/a.wav", "ops"), 0);
  struct Refused {
    std::int32_t code;
    const char* sound;
    const char* email;
  };
  // Each of these is refused with 0: a code already present, code -1, an empty sound path and an
  // empty contact name.
  for (const Refused& add : {Refused{513, "/b.wav", "ops"}, Refused{-1, "/b.wav", "ops"},
                             Refused{514, "", "ops"}, Refused{514, "/b.wav", ""}}) {
    EXPECT_EQ(list.Add(add.code, true, true, true, add.sound, add.email), 0);
  }
  EXPECT_EQ(list.Count(), 1);

  // Two items with one code (possible through Add() or a file): the later one counts.
  list[list.Add()].SetEventCode(513);
  list[1].SoundFile = "/later.wav";
  // FindItem returns the last index holding the code.
  EXPECT_EQ(list.FindItem(513), 1);
  EXPECT_EQ(list.FindItem(999), -1);
  // Index 5 and -1 are out of range and ignored.
  list.Delete(5);
  list.Delete(-1);
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(EventListTest, SoundFollowsTheProcessSwitchAndTheFileNotTheItemsFlags) {
  // WriteFile returns the path of the file it wrote.
  const std::string wav = dir.WriteFile("bell.wav", "RIFF");
  // Every flag of this item is off, yet its sound plays once the process switch is on.
  list.Add(518, false, false, false, wav, "ops");  // every flag of its own off
  list.Add(519, true, true, true, dir / "missing.wav", "ops");

  Switches(false, false);
  // With both switches off nothing plays.
  list.NotifyEvent(518, "start");
  EXPECT_TRUE(played.empty());

  Switches(true, false);
  list.NotifyEvent(518, "start");
  // The sound file of 519 is missing, so nothing is played for it.
  list.NotifyEvent(519, "finish");  // its file is gone
  // A code with no item plays nothing.
  list.NotifyEvent(476, "unknown");
  EXPECT_EQ(played, std::vector<std::string>{wav});
}

TEST_F(EventListTest, NotifyEventTracesItsSteps) {
  // An interval of 0 keeps the trace lines in memory, where PendingLines reads them.
  TLogger::getInstance().setWriteIntervalInSecond(0);
  TLogger::SetTracingEnabled(true);
  // Earlier tests of this process may have left lines of their own.
  const std::size_t earlier = TLogger::getInstance().PendingLines().size();
  list.Add(520, true, true, true, "/none.wav", "ops");
  list.NotifyEvent(520, "stopped");
  list.NotifyEvent(521, "disk");
  auto lines = TLogger::getInstance().PendingLines();
  // Drops the lines logged before this test; min guards against fewer pending lines than counted
  // earlier.
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(earlier, lines.size())));
  TLogger::SetTracingEnabled(false);
  // Restores the interval the other tests expect.
  TLogger::getInstance().setWriteIntervalInSecond(8);

  std::vector<std::string> notify;
  for (const std::string& line : lines) {
    // Keeps each line from the NotifyEvent marker on, dropping the prefix the logger adds.
    const auto at = line.find("*** NotifyEvent(");
    if (at != line.npos) notify.push_back(line.substr(at));
  }
  // A known code traces ItemFound, DoSound and DoEmail before END; an unknown code goes straight
  // from its first line to END.
  const std::vector<std::string> expected{
      "*** NotifyEvent(520, stopped)",         "*** NotifyEvent(520, stopped) ItemFound.",
      "*** NotifyEvent(520, stopped) DoSound.", "*** NotifyEvent(520, stopped) DoEmail.",
      "*** NotifyEvent(520, stopped) END.",     "*** NotifyEvent(521, disk)",
      "*** NotifyEvent(521, disk) END."};
  EXPECT_EQ(notify, expected);
}

// A short mono 8-bit PCM wave file.
std::string WaveBytes() {
  std::string bytes;
  ByteWriter out(bytes);
  // 800 identical sample bytes make up the data chunk.
  const std::string samples(800, '\x80');
  out.WriteBytes("RIFF");
  // The RIFF length counts the bytes after it: 36 for the 8-byte tag, the five int32 values and
  // the data header written below, plus the samples.
  out.WriteInt32(static_cast<std::int32_t>(36 + samples.size()));
  out.WriteBytes("WAVEfmt ");
  for (const std::int32_t value : {16, 0x00010001, 8000, 8000, 0x00080001}) out.WriteInt32(value);
  out.WriteBytes("data");
  // The data chunk length equals the number of sample bytes.
  out.WriteInt32(static_cast<std::int32_t>(samples.size()));
  out.WriteBytes(samples);
  return bytes;
}

bool HasSoundDevice() {
  struct stat st {};
  // Only the existence of /dev/snd is checked, not whether it can play.
  return ::stat("/dev/snd", &st) == 0;
}

// Standard error goes to a file while the object lives.
class CapturedStandardError {
 public:
  // saved_ keeps a duplicate of the current standard error, so Stop can restore it.
  explicit CapturedStandardError(const std::string& path)
      : saved_(::dup(STDERR_FILENO)), path_(path) {
    // Descriptor 2 then points at the truncated file; the file's own descriptor is closed because
    // dup2 left a second reference.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
  }
  ~CapturedStandardError() { Stop(); }
  void Stop() {
    // saved_ of -1 marks the redirection as undone, so a Stop followed by the destructor restores
    // only once.
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  int saved_;
  std::string path_;
};

// Where there is no sound device, an event's chime says why in the trace and leaves standard error
// (the service's journal) alone, the sound library's own complaints included.
TEST_F(EventListTest, AChimeWithoutASoundDeviceIsQuietBesidesATraceLine) {
  // The check needs a machine where playing must fail.
  if (HasSoundDevice()) GTEST_SKIP() << "this machine has a sound device";
  const std::string wav = dir.WriteFile("chimes.wav", WaveBytes());
  TBSWEventList real;  // plays through the sound system, not the fixture's recorder
  real.Add(518, true, true, true, wav, "ops");
  Switches(true, false);
  TLogger::getInstance().setWriteIntervalInSecond(0);
  TLogger::SetTracingEnabled(true);
  // The reason for the failure follows the colon and is not compared.
  const std::string expected = "TBSWEventItem.DoSound() - cannot play " + wav + ": ";
  bool traced = false;
  {
    // The capture lives in this block, so standard error is restored before stderr.txt is read.
    CapturedStandardError captured(dir / "stderr.txt");
    real.NotifyEvent(518, "start");
    // Polls for up to ten seconds, since the trace line may appear after NotifyEvent has returned.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!traced && std::chrono::steady_clock::now() < give_up) {
      for (const std::string& line : TLogger::getInstance().PendingLines()) {
        traced = traced || line.find(expected) != std::string::npos;
      }
      // Waits 20 ms between looks at the pending lines.
      if (!traced) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  TLogger::SetTracingEnabled(false);
  TLogger::getInstance().setWriteIntervalInSecond(8);
  EXPECT_TRUE(traced) << expected;
  // An empty file shows nothing reached descriptor 2 while it was captured.
  EXPECT_EQ(dir.ReadFile("stderr.txt"), "");
}

TEST_F(EventListTest, EventsFollowTheirContactThroughARenameAndLoseItOnDelete) {
  TBSWEmailContactList contacts;
  contacts.Add("ops", "ops@example.test", "");
  contacts.Add("night", "night@example.test", "");
  list.Add(513, true, true, true, "/a.wav", "ops");
  list.Add(514, true, true, true, "/a.wav", "night");
  list.Add(515, true, true, true, "/a.wav", "ops");

  // Renaming ops to operators carries along every event that named ops and leaves the others
  // alone.
  EditContact(contacts, list, contacts.FindItemByName("ops"), "operators", "ops@example.test", "");
  EXPECT_EQ(list[0].Email, "operators");
  EXPECT_EQ(list[1].Email, "night");
  EXPECT_EQ(list[2].Email, "operators");

  const int operators = contacts.FindItemByName("operators");
  // Two events still name the contact, so it counts as in use.
  EXPECT_TRUE(ContactInUse(contacts, list, operators));
  // Deleting clears the contact name and the mail flag of every event that used it, but keeps its
  // sound flag.
  DeleteContact(contacts, list, operators);
  EXPECT_EQ(contacts.FindItemByName("operators"), -1);
  for (const int i : {0, 2}) {
    EXPECT_EQ(list[i].Email, "");
    EXPECT_FALSE(list[i].EnabledEmail);
    EXPECT_TRUE(list[i].EnabledSound);
  }
  EXPECT_TRUE(list[1].EnabledEmail);
  // No contact sits at index 5, so nothing uses it.
  EXPECT_FALSE(ContactInUse(contacts, list, 5));
}

TEST_F(EventListTest, NoMailLeavesWithoutTheSwitchOrWithoutTheNamedContact) {
  TBSWEmailContactList contacts;
  contacts.Add("ops", "ops@example.test", "");
  // The list resolves contact names through this pointer when it sends mail.
  list.Contacts = &contacts;
  list.Add(513, true, true, true, "/a.wav", "ops");
  list.Add(514, true, true, true, "/a.wav", "gone");

  Switches(false, false);
  // The first event is raised with the mail switch off.
  list.NotifyEvent(513, "created");
  Switches(false, true);
  // The second has the switch on but names a contact the list does not hold.
  list.NotifyEvent(514, "deleted");
  // Neither call may start a sender or leave a mail queued.
  EXPECT_FALSE(EmailSenderRunning());
  EXPECT_EQ(QueuedEmailCount(), 0u);
}

}  // namespace
}  // namespace bramble
