// Job runs of root against a hostile user who owns the tree: while the run deletes, moves, copies,
// recycles or archives, the user's own process keeps swapping folders of the tree and of the
// destination for links into root's canary folder, moving files out of the tree and back, and
// replacing files by links or by other files. After each round: the canary is as it was, nothing
// outside the work folder, the destination and the trash changed, and every file of the tree is
// at exactly one place with its bytes (the tree, the user's stash, the destination, the trash or
// an archive). Each action races for BRAMBLE_RACE_SECONDS (a few seconds unless set).

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include "core/scan/file_action_fixture.h"
#include "race/race_tree.h"
#include "race/racer.h"
#include "support/file_checks.h"
#include "support/scoped_variable.h"
#include "support/scratch_mount.h"

namespace bramble::testing {
namespace {

constexpr double kDefaultSecondsPerAction = 4;

double SecondsPerAction() {
  const char* value = std::getenv("BRAMBLE_RACE_SECONDS");
  if (!value || !*value) return kDefaultSecondsPerAction;
  char* end = nullptr;
  const double seconds = std::strtod(value, &end);
  return end != value && seconds > 0 ? seconds : kDefaultSecondsPerAction;
}

struct RaceCase {
  const char* name;
  TKeepFileAction action;
  bool zip = false;
  bool other_file_system = false;  // the destination is a file system of its own
};

void PrintTo(const RaceCase& race, std::ostream* out) {
  *out << race.name;
}

// The entries that differ between two snapshots, one line each.
std::string Differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after) {
  std::ostringstream lines;
  for (const auto& [path, line] : before) {
    const auto now = after.find(path);
    if (now == after.end()) {
      lines << "\n  gone: " << path;
    } else if (now->second != line) {
      lines << "\n  changed: " << path;
    }
  }
  for (const auto& [path, line] : after) {
    if (!before.count(path)) lines << "\n  new: " << path;
  }
  return lines.str();
}

// Which places hold a file: the files the run leaves behind, and those it made elsewhere.
struct Places {
  Census source;  // the work folder and the user's stash
  Census target;  // the destination or the trash
};

class FileActionRaceTest : public FileActionRunTest, public ::testing::WithParamInterface<RaceCase> {
 protected:
  FileActionRaceTest()
      : stash(dir / "stash"), canary(dir / "canary"), data(dir / "data"),
        trash_files(data + "/Trash/files") {}

  bool HasDestination() const {
    return GetParam().action == TKeepFileAction::afMove ||
           GetParam().action == TKeepFileAction::afCopy;
  }

  void SetUpJob() {
    job.SetIncludeSubFolders(true);
    job.SetKeepSubfoldersStructure(true);
    job.SetIgnoreReadOnly(true);
    job.SetZiping(GetParam().zip);
    job.SetDestination(HasDestination() ? dest : std::string());
    job.SetDoIt(GetParam().action);
  }

  // A fresh tree of the user's, an empty stash and destination of theirs, an empty trash.
  void PrepareRound(int round) {
    for (const std::string& path : {work, stash, data + "/Trash"})
      std::filesystem::remove_all(path);
    // Emptied, not removed: it may be a mount point.
    for (const std::string& name : ListNames(dest)) std::filesystem::remove_all(dest + "/" + name);
    WriteTree(work, round, kRacerUser, kRacerGroup);
    for (const std::string& path : {stash, dest}) {
      ASSERT_EQ(::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST, true) << path;
      ASSERT_EQ(::chown(path.c_str(), kRacerUser, kRacerGroup), 0) << path;
    }
    records.clear();
  }

  RacerPlan Plan() const {
    RacerPlan plan;
    plan.work = work;
    plan.dest = HasDestination() ? dest : std::string();
    plan.stash = stash;
    plan.canary = canary;
    plan.folders = TreeFolders();
    if (HasDestination()) plan.dest_folders = {"a", "c"};
    plan.files = TreeFiles();
    return plan;
  }

  // One job run with the racer at work beside it from before it starts until it has ended.
  void RaceOneRun(RacerProcess& racer, int round, RacerCounts& counts) {
    ASSERT_TRUE(racer.BeginRound(static_cast<std::uint32_t>(round)));
    job.SimplyStart();
    EXPECT_TRUE(job.Started());
    EXPECT_TRUE(ServeUntilEnded());
    ASSERT_TRUE(racer.EndRound(counts));
  }

  Places FindPlaces(int round) const {
    Places places;
    TakeCensus(work, "work", round, places.source);
    TakeCensus(stash, "stash", round, places.source);
    if (HasDestination()) TakeCensus(dest, "dest", round, places.target);
    if (GetParam().action == TKeepFileAction::afRecycleBin)
      TakeCensus(trash_files, "trash", round, places.target);
    return places;
  }

  static std::string Where(const Places& places, int id) {
    std::ostringstream where;
    for (const Census* census : {&places.source, &places.target}) {
      for (const auto* found : {&census->plain, &census->archived}) {
        if (const auto it = found->find(id); it != found->end())
          for (const auto& path : it->second) where << " " << path;
      }
    }
    return where.str();
  }

  int CountRecords(const std::string& action) const {
    return static_cast<int>(std::count_if(records.begin(), records.end(), [&](const auto& r) {
      return r.rfind(action + "\t", 0) == 0;
    }));
  }

  // Every tracked file at exactly one place (a copy: once where it was, copies aside); a delete
  // may have removed it, but never more files than it recorded. A packing step whose source
  // changed before it could go leaves its archive (the action fails); such an archive is a copy
  // beside the file, counted in `kept_archives`.
  void CheckEveryFileOnce(int round) {
    const Places places = FindPlaces(round);
    for (const Census* census : {&places.source, &places.target}) {
      for (const std::string& problem : census->problems) ADD_FAILURE() << problem;
    }
    const TKeepFileAction action = GetParam().action;
    int missing = 0;
    for (int id = 0; id < static_cast<int>(TreeFiles().size()); ++id) {
      const int left = places.source.PlainCount(id);
      const int made = places.target.PlainCount(id);
      const int archived = places.source.ArchivedCount(id) + places.target.ArchivedCount(id);
      const auto where = [&] { return "file " + std::to_string(id) + " is at" + Where(places, id); };
      if (action == TKeepFileAction::afCopy) {
        EXPECT_EQ(left, 1) << where();
        EXPECT_EQ(archived, 0) << where();
      } else if (action == TKeepFileAction::afDelete) {
        EXPECT_LE(left, 1) << where();
        EXPECT_EQ(made + archived, 0) << where();
        missing += left == 0;
      } else if (PacksFiles()) {
        EXPECT_LE(left + made, 1) << where();
        EXPECT_GE(left + made + archived, 1) << where();
        if (left + made > 0) kept_archives += archived;
        else kept_archives += archived - 1;
      } else {
        EXPECT_EQ(left + made + archived, 1) << where();
      }
    }
    EXPECT_LE(missing, CountRecords("Deleted")) << "files are gone without a record";
  }

  bool PacksFiles() const {
    return GetParam().zip || GetParam().action == TKeepFileAction::afMakeArchive;
  }

  // Each trashed entry has its description, and each description its entry.
  void CheckTrashIsWhole() {
    const std::string info = data + "/Trash/info";
    for (const std::string& name : ListNames(trash_files))
      EXPECT_TRUE(Exists(info + "/" + name + ".trashinfo")) << name;
    for (const std::string& name : ListNames(info)) {
      ASSERT_TRUE(name.ends_with(".trashinfo")) << name;
      EXPECT_TRUE(Exists(trash_files + "/" + name.substr(0, name.size() - 10))) << name;
    }
  }

  const std::string stash;
  const std::string canary;
  const std::string data;
  const std::string trash_files;
  int kept_archives = 0;
};

TEST_P(FileActionRaceTest, AHostileOwnerOfTheTreeCannotMakeTheRunActOutsideOrLoseAFile) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "racing as another user against a run of root needs root";
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // the user must reach their own folders
  ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
  const ScopedVariable data_home("XDG_DATA_HOME", data);
  WriteCanary(canary);
  std::optional<ScratchMount> other;
  if (GetParam().other_file_system) {
    other.emplace(dest, "64m");
    if (!other->mounted()) GTEST_SKIP() << other->reason();
  }
  const std::set<std::string> acted_on{"work", "dest", "stash", "data"};
  const auto outside = SnapshotTree(dir.path(), acted_on);
  SetUpJob();

  const auto began = std::chrono::steady_clock::now();
  const auto until = began + std::chrono::duration<double>(SecondsPerAction());
  RacerProcess racer(Plan());
  RacerCounts total{};
  int rounds = 0;
  while (rounds == 0 || std::chrono::steady_clock::now() < until) {
    SCOPED_TRACE("round " + std::to_string(rounds));
    PrepareRound(rounds);
    RacerCounts counts{};
    RaceOneRun(racer, rounds, counts);
    for (int move = 0; move < kRacerMoveCount; ++move) total[move] += counts[move];

    EXPECT_EQ(Differences(outside, SnapshotTree(dir.path(), acted_on)), "")
        << "outside the work folder, the destination and the trash";
    CheckEveryFileOnce(rounds);
    if (GetParam().action == TKeepFileAction::afRecycleBin) CheckTrashIsWhole();
    ++rounds;
    if (HasFailure()) {
      std::ostringstream log;
      for (const std::string& record : records) log << "\n  " << record;
      ADD_FAILURE() << "the run's log:" << log.str();
      break;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::cout << "race " << GetParam().name << ": " << rounds << " rounds in " << seconds
            << " s; the racer swapped folders for links " << total[kFolderToLink] << " and back "
            << total[kLinkToFolder] << " times, destination folders "
            << total[kDestFolderToLink] + total[kDestLinkToFolder] << ", moved files out "
            << total[kFileOut] << " and in " << total[kFileIn] << ", files for links "
            << total[kFileToLink] << " and back " << total[kLinkToFile] << ", files for files "
            << total[kFileSwapped] << ", planted " << total[kTrapPlanted] << " links, swapped "
            << total[kHotSwaps] << " files in bursts as the run opened them";
  if (PacksFiles()) std::cout << "; archives kept beside their changed source: " << kept_archives;
  std::cout << std::endl;
  RecordProperty("rounds", rounds);
  EXPECT_EQ(racer.End(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, FileActionRaceTest,
    ::testing::Values(RaceCase{"Delete", TKeepFileAction::afDelete},
                      RaceCase{"Move", TKeepFileAction::afMove},
                      RaceCase{"Copy", TKeepFileAction::afCopy},
                      RaceCase{"MoveToOtherFileSystem", TKeepFileAction::afMove, false, true},
                      RaceCase{"RecycleBin", TKeepFileAction::afRecycleBin},
                      RaceCase{"MakeArchive", TKeepFileAction::afMakeArchive},
                      RaceCase{"MoveZipped", TKeepFileAction::afMove, true}),
    [](const ::testing::TestParamInfo<RaceCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bramble::testing
