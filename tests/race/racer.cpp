/*
 * Runs, in a process of its own, a loop that keeps changing the work tree and the destination
 * while a root job acts on them, and reports how many of those changes took effect. RunRacer reads
 * commands from the control pipe. For each kBeginRound it answers kRacing, builds a Racer seeded
 * from the round number, and lets Race step until the next command byte is readable; then it sends
 * the RacerCounts back. Racer records where each tracked file is and which folders it parked, so
 * that later steps can undo earlier ones. RacerProcess is the test's side: it makes the two pipes,
 * starts RunRacer, and talks to it through ReadAll and WriteAll.
 */
#include "race/racer.h"

#include <fcntl.h>
#include <poll.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <utility>

#include "support/scratch_mount.h"

namespace bramble::testing {
namespace {

// Stamped so that the run finds every planted link old, as the tree's files are.
constexpr time_t kPlantedStamp = 1715000000;  // 2024-05-06
// Cap on trap links per round. PlantTrap stops once traps_ reaches it, so the trap names run from
// trap-0 to trap-63 at most.
constexpr int kMostTraps = 64;
// Swaps of a file and a stashed one in a burst, right after the run opened the file: the run's
// last look at the file and the step that follows are that close together.
constexpr int kBurstSwaps = 40;

class Racer {
 public:
  // Or-ing the seed with 1 keeps the xorshift state nonzero, since a zero state would stay zero in
  // Next. Every tracked file starts in the tree at its planned path. A folder that cannot be
  // watched is left out of watched_, so opens in it never start a burst.
  Racer(const RacerPlan& plan, std::uint32_t seed)
      : plan_(plan),
        random_(seed | 1),
        parked_(plan.folders.size()),
        dest_parked_(plan.dest_folders.size()),
        files_(plan.files.size()) {
    for (std::size_t id = 0; id < files_.size(); ++id) files_[id] = {kInTree, plan.files[id]};
    // The user sees the run open their files, as any owner of the folders may.
    for (const std::string& folder : plan.folders) {
      const int watch = ::inotify_add_watch(opened_, InWork(folder).c_str(),
                                            IN_OPEN | IN_ONLYDIR | IN_DONT_FOLLOW);
      if (watch >= 0) watched_[watch] = folder;
    }
  }
  // Closing the inotify descriptor also drops every watch added on it.
  ~Racer() { ::close(opened_); }
  Racer(const Racer&) = delete;
  Racer& operator=(const Racer&) = delete;

  // Races until the test's next command is readable.
  const RacerCounts& Race() {
    // With a timeout of 0, poll returns at once. A result of 0 means no command yet, so the racer
    // steps again. Any readable byte, hang-up or error ends the round.
    struct pollfd control {plan_.control_fd, POLLIN, 0};
    while (::poll(&control, 1, 0) == 0) Step();
    return counts_;
  }

 private:
  // kBehindLink: the file sits at its stash name, and a link to root's counterpart stands at its
  // old path.
  enum Where { kInTree, kInStash, kBehindLink };
  struct TrackedFile {
    Where where;
    std::string path;  // relative to work while it is in the tree or behind a link
  };

  // A 32-bit xorshift with shifts 13, 17 and 5, so the same round number gives the same stream of
  // numbers.
  std::uint32_t Next() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return random_;
  }
  // count must be nonzero, or the modulo divides by zero.
  std::size_t Pick(std::size_t count) { return Next() % count; }

  // A burst on a file the run just opened takes precedence. Otherwise choice 0–19 flips a tree
  // folder (20%), 20–31 a destination folder (12%), 32–94 moves a file (63%) and 95–99 plants a
  // trap (5%). Index 0 of folders is never flipped.
  void Step() {
    if (SwapOpenedFiles()) return;
    const std::uint32_t choice = Next() % 100;
    if (choice < 20) {
      FlipFolder(1 + Pick(plan_.folders.size() - 1));
    } else if (choice < 32) {
      if (!plan_.dest_folders.empty()) FlipDestFolder(Pick(plan_.dest_folders.size()));
    } else if (choice < 95) {
      MoveFile(Pick(files_.size()));
    } else {
      PlantTrap();
    }
  }

  // Join("", "a.txt") gives "a.txt" and Join("x", "") gives "x", so the relative path "" stands
  // for the folder itself.
  static std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.empty()) return name;
  return name.empty() ? folder : folder + "/" + name;
  }
  std::string InWork(const std::string& relative) const { return Join(plan_.work, relative); }
  std::string InCanary(const std::string& relative) const { return Join(plan_.canary, relative); }
  // Each file id has one fixed stash name, so a stashed file is always found at stash/<id>.
  std::string Stashed(std::size_t id) const { return plan_.stash + "/" + std::to_string(id); }

  // RENAME_NOREPLACE makes the rename fail when the target name exists. A failed rename just
  // returns false, and the caller skips the rest of its step.
  static bool Rename(const std::string& from, const std::string& to) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
  }
  // lstat reports a link as S_IFLNK rather than as its target's type. It gives 0 when nothing is
  // at the path.
  static mode_t KindAt(const std::string& path) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) return 0;
    return entry.st_mode & S_IFMT;
  }
  // The stamps are set on the link itself, not its target. Only a failed symlink counts as
  // failure; a failed stamp is ignored.
  static bool PlantLink(const std::string& target, const std::string& at) {
    if (::symlink(target.c_str(), at.c_str()) != 0) return false;
    const struct timespec stamps[2] = {{kPlantedStamp, 0}, {kPlantedStamp, 0}};
    ::utimensat(AT_FDCWD, at.c_str(), stamps, AT_SYMLINK_NOFOLLOW);
    return true;
  }
  // Only a link of ours goes; anything else at the name stays.
  static bool RemoveLink(const std::string& at) {
    return KindAt(at) == S_IFLNK && ::unlink(at.c_str()) == 0;
  }
  void Count(RacerMove move) { ++counts_[move]; }

  // A folder of the tree becomes a link to root's folder of the same place, and back.
  void FlipFolder(std::size_t index) {
    const std::string& relative = plan_.folders[index];
    const std::string place = InWork(relative);
    std::string& parked = parked_[index];
    // An empty parked entry means the folder is in its place; otherwise it waits under the parked
    // name.
    if (parked.empty()) {
      if (KindAt(place) != S_IFDIR) return;
      // parkings_ numbers every aside name, so two parked folders never collide.
      const std::string aside = plan_.stash + "/folder-" + std::to_string(parkings_++);
      if (!Rename(place, aside)) return;
      parked = aside;
      // If the link cannot be planted, the folder stays parked with nothing at its place. The next
      // flip still finds parked set and moves it back.
      if (PlantLink(InCanary(relative), place)) Count(kFolderToLink);
      return;
    }
    // If something other than a link holds the name, the rename back fails and parked keeps the
    // folder for a later try. kLinkToFolder counts only when a link was really removed.
    const bool unlinked = RemoveLink(place);
    if (Rename(parked, place)) {
      parked.clear();
      if (unlinked) Count(kLinkToFolder);
    }
  }

  // A folder the run made in the destination (or the place where it will make one) becomes a
  // link to root's folder. Its files stay in the destination, under another name.
  void FlipDestFolder(std::size_t index) {
    const std::string& relative = plan_.dest_folders[index];
    const std::string place = Join(plan_.dest, relative);
    std::string& parked = dest_parked_[index];
    // A link is undone first. The parked folder returns only if there is one, because a link
    // planted where the run had made no folder leaves nothing to bring back.
    if (KindAt(place) == S_IFLNK) {
      if (!RemoveLink(place)) return;
      Count(kDestLinkToFolder);
      if (!parked.empty() && Rename(parked, place)) parked.clear();
      return;
    }
    // With nothing at the place, the link is planted anyway, so the run meets it when it comes to
    // make that folder.
    if (parked.empty() && KindAt(place) == S_IFDIR) {
      const std::string aside = plan_.dest + "/.parked-" + std::to_string(parkings_++);
      if (!Rename(place, aside)) return;
      parked = aside;
    }
    if (PlantLink(InCanary(relative), place)) Count(kDestFolderToLink);
  }

  void MoveFile(std::size_t id) {
    TrackedFile& file = files_[id];
    switch (file.where) {
      case kInTree:
        return MoveOut(id);
      case kInStash: {
        // A stashed file returns to a random folder under its base name. For example, "sub/a.txt"
        // into folder "" becomes "a.txt". With no "/", rfind gives npos and npos + 1 is 0, so the
        // whole name is used.
        const std::string& folder = plan_.folders[Pick(plan_.folders.size())];
        const std::string& original = plan_.files[id];
        const std::string relative = Join(folder, original.substr(original.rfind('/') + 1));
        if (Rename(Stashed(id), InWork(relative))) {
          file = {kInTree, relative};
          Count(kFileIn);
        }
        return;
      }
      case kBehindLink: {
        // If the old path is taken, the rename fails and the file is treated as an ordinary
        // stashed file from then on.
        RemoveLink(InWork(file.path));
        if (Rename(Stashed(id), InWork(file.path))) {
          file.where = kInTree;
          Count(kLinkToFile);
        } else {
          file.where = kInStash;
        }
        return;
      }
    }
  }

  // Out of the tree; then perhaps a link to root's file, or another stashed file, in its place.
  void MoveOut(std::size_t id) {
    TrackedFile& file = files_[id];
    // The file must still be at its tracked path. If the run moved it, this fails and nothing
    // changes.
    if (!Rename(InWork(file.path), Stashed(id))) return;
    file.where = kInStash;
    // 0 leaves the name empty, 1 plants a link to root's file, and 2 moves another stashed file
    // in.
    switch (Pick(3)) {
      case 0:
        Count(kFileOut);
        return;
      case 1:
        if (PlantLink(InCanary(file.path), InWork(file.path))) {
          file.where = kBehindLink;
          Count(kFileToLink);
        }
        return;
      default: {
        const std::size_t other = Pick(files_.size());
        // Only a different, currently stashed file may take the name; otherwise this file just
        // stays out, uncounted.
        if (other == id || files_[other].where != kInStash) return;
        if (Rename(Stashed(other), InWork(file.path))) {
          files_[other] = {kInTree, file.path};
          Count(kFileSwapped);
        }
        return;
      }
    }
  }

  // The read does not block. With no events it fails, and the loop runs zero times. Events without
  // a name, or from an unknown watch, are skipped. Each event takes its header plus len name
  // bytes. A true result makes Step do nothing else.
  bool SwapOpenedFiles() {
    // Aligned so the events can be read in place through inotify_event pointers.
    alignas(struct inotify_event) char events[4096];
    const ssize_t got = ::read(opened_, events, sizeof events);
    bool swapped = false;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(events + at);
      const auto folder = watched_.find(event->wd);
      if (event->len > 0 && folder != watched_.end())
        swapped = SwapInBurst(Join(folder->second, event->name)) || swapped;
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
    }
    return swapped;
  }

  // The file at `relative` and a stashed one take turns at its name, ending with the file back.
  bool SwapInBurst(const std::string& relative) {
    // Finds the tracked file now in the tree at that path, and the first stashed file. Without
    // both, there is no burst.
    std::size_t id = 0;
    while (id < files_.size() && !(files_[id].where == kInTree && files_[id].path == relative)) ++id;
    std::size_t other = 0;
    while (other < files_.size() && files_[other].where != kInStash) ++other;
    if (id == files_.size() || other == files_.size()) return false;
    const std::string place = InWork(relative);
    Count(kHotSwaps);
    // Each turn moves the file out, the other in, the other out, and the file back. files_ is
    // updated after each rename that took effect, so a stop at any point leaves the records
    // matching the disk. The burst is counted once, before the swaps.
    for (int n = 0; n < kBurstSwaps; ++n) {
      if (!Rename(place, Stashed(id))) return true;
      files_[id].where = kInStash;
      if (!Rename(Stashed(other), place)) break;
      files_[other] = {kInTree, relative};
      if (!Rename(place, Stashed(other))) return true;
      files_[other].where = kInStash;
      if (!Rename(Stashed(id), place)) return true;
      files_[id].where = kInTree;
    }
    return true;
  }

  // Links trap-N, in a random folder, to root's counterpart of a random tracked file. traps_ grows
  // only when the link is planted, so each new name is unused by earlier traps.
  void PlantTrap() {
    if (traps_ >= kMostTraps) return;
    const std::string& target = plan_.files[Pick(plan_.files.size())];
    const std::string at = Join(plan_.folders[Pick(plan_.folders.size())],
                                "trap-" + std::to_string(traps_));
    if (PlantLink(InCanary(target), InWork(at))) {
      ++traps_;
      Count(kTrapPlanted);
    }
  }

  // Held by reference, so the plan must outlive the Racer, as RunRacer's does.
  const RacerPlan& plan_;
  std::uint32_t random_;
  std::vector<std::string> parked_;
  std::vector<std::string> dest_parked_;
  std::vector<TrackedFile> files_;
  RacerCounts counts_{};
  // Set before the constructor body adds watches. If inotify_init1 fails it is -1, every add_watch
  // fails, and no opens are ever reported.
  int opened_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  std::map<int, std::string> watched_;  // watch -> folder, relative to work
  // Shared by tree and destination flips, so their aside names never repeat within a round.
  int parkings_ = 0;
  int traps_ = 0;
};

}  // namespace

// A read interrupted by a signal is retried. A zero read (the writer closed its end) or an error
// gives false, so a message cut short counts as failure.
bool ReadAll(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = ::read(fd, bytes, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::write(fd, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// Both pipes are close-on-exec. The child's ends go into plan_, and the test's ends into
// parent_ends for the child to close. If a pipe cannot be made, pid_ stays -1 and BeginRound and
// EndRound return false.
RacerProcess::RacerProcess(RacerPlan plan) : plan_(std::move(plan)) {
  int control[2];
  int report[2];
  if (::pipe2(control, O_CLOEXEC) != 0) return;
  if (::pipe2(report, O_CLOEXEC) != 0) {
    ::close(control[0]);
    ::close(control[1]);
    return;
  }
  plan_.control_fd = control[0];
  plan_.report_fd = report[1];
  plan_.parent_ends = {control[1], report[0]};
  // The parent then closes the child's ends, so once the racer exits, a read on report_ ends
  // instead of waiting.
  pid_ = StartAsNobody(RunRacer, &plan_);
  ::close(control[0]);
  ::close(report[1]);
  control_ = control[1];
  report_ = report[0];
}

RacerProcess::~RacerProcess() {
  End();
}

// One command byte, then the round number in host byte order, matching the order in which RunRacer
// reads them. It then waits for kRacing.
bool RacerProcess::BeginRound(std::uint32_t round) {
  const char command = kBeginRound;
  char answer = 0;
  return pid_ > 0 && WriteAll(control_, &command, 1) && WriteAll(control_, &round, sizeof round) &&
         ReadAll(report_, &answer, 1) && answer == kRacing;
}

// The counts travel as the raw array: 11 entries of 8 bytes, 88 bytes.
bool RacerProcess::EndRound(RacerCounts& counts) {
  const char command = kEndRound;
  return pid_ > 0 && WriteAll(control_, &command, 1) &&
         ReadAll(report_, counts.data(), sizeof counts);
}

// Closing control_ gives the racer end of file at its next command read, so RunRacer returns 0 if
// it was between rounds. The child is waited for after that.
int RacerProcess::End() {
  if (control_ >= 0) ::close(control_);
  if (report_ >= 0) ::close(report_);
  control_ = report_ = -1;
  const int code = WaitForChild(pid_);
  pid_ = -1;
  return code;
}

// Any command out of order, or a message cut short, ends the process with 1.
int RunRacer(void* context) {
  const RacerPlan& plan = *static_cast<const RacerPlan*>(context);
  for (const int fd : plan.parent_ends) ::close(fd);  // else the control pipe never ends
  char command = 0;
  std::uint32_t round = 0;
  while (ReadAll(plan.control_fd, &command, 1)) {
    if (command != kBeginRound || !ReadAll(plan.control_fd, &round, sizeof round)) return 1;
    if (!WriteAll(plan.report_fd, &kRacing, 1)) return 1;
    // A fresh Racer for each round, seeded from the round number.
    Racer racer(plan, round * 2246822519u + 7);
    // Race returns as soon as a command byte is readable. That byte is read next, and it must be
    // kEndRound.
    const RacerCounts& counts = racer.Race();
    if (!ReadAll(plan.control_fd, &command, 1) || command != kEndRound ||
        !WriteAll(plan.report_fd, counts.data(), sizeof counts))
      return 1;
  }
  return 0;
}

}  // namespace bramble::testing
