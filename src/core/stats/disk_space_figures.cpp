/*
 * Builds the data for the disk-space pies. Drive asks once, when it is constructed, for the space
 * of the drive holding a folder. FolderContentSize walks a folder and sums its file sizes through
 * SizeSum. PrepareDiskSpaceFigures measures the work folder and, for move and copy jobs, the
 * destination too. It puts the destination's share on the same pie when both mount points match,
 * and on a second pie otherwise. A set stop flag, read after the walks, marks every caption.
 */
#include "core/stats/disk_space_figures.h"

#include <algorithm>
#include <cmath>

#include "core/text/language.h"
#include "platform/fs/disk_space.h"
#include "platform/fs/folder_tree.h"

namespace bramble {
namespace {

// The values are LanguageText ids of the slice labels and caption suffixes.
enum Text : int {
  kUsed = 254,
  kFree = 255,
  kJobFolder = 256,
  kArchiveFolder = 257,
  kUnconnected = 275,
  kTerminatedByUser = 422,
};

class SizeSum final : public FolderTreeVisitor {
 public:
  void EnterFolder(const std::string&) override {}
  void File(const std::string&, std::int64_t size) override { total += size; }
  void LeaveFolder() override {}
  std::int64_t total = 0;
};

double TruncateToOneDecimal(double value) {
  // Cuts toward zero and never rounds up: 2.37 becomes 2.3.
  return std::trunc(value * 10.0) / 10.0;
}

TPieSlice Slice(int text, std::int64_t bytes) {
  // A negative byte count, which occurs when the folder sums exceed the drive's used space, is
  // shown as 0.
  return {LanguageText(text) + ":", BytesToGigabytes(std::max<std::int64_t>(bytes, 0))};
}

struct Drive {
  std::string folder;
  std::optional<DiskSpace> space;

  explicit Drive(std::string of_folder)
      : folder(std::move(of_folder)), space(GetDiskSpace(folder)) {}
  std::int64_t Total() const { return space ? space->total : 0; }
  std::int64_t Free() const { return space ? space->free : 0; }
  // A folder that cannot be reached names itself, as its drive is unknown.
  std::string Caption() const {
    if (space) return space->mount_point;
    return folder + " - " + LanguageText(kUnconnected);
  }
};

void MarkStopped(TDiskPie& pie) {
  pie.Caption += " - " + LanguageText(kTerminatedByUser);
}

}  // namespace

double BytesToGigabytes(std::int64_t bytes) {
  // Example: 1,610,612,736 bytes give 1,572,864.0 KB, then 1536.0 MB, then 1.5 GB. Truncating at
  // each step loses less than a tenth of a unit per step.
  const double kilo = TruncateToOneDecimal(static_cast<double>(bytes) / 1024.0);
  const double mega = TruncateToOneDecimal(kilo / 1024.0);
  return mega / 1024.0;
}

std::int64_t FolderContentSize(const std::string& folder, const std::atomic<bool>* stop) {
  // A stop already set skips the walk and gives 0.
  if (stop != nullptr && stop->load()) return 0;
  SizeSum sum;
  WalkFolderTree(folder, sum, stop);
  return sum.total;
}

TDiskSpaceFigures PrepareDiskSpaceFigures(const std::string& start_folder,
                                          const std::string& destination, TKeepFileAction action,
                                          const std::atomic<bool>* stop) {
  const bool with_destination =
      action == TKeepFileAction::afMove || action == TKeepFileAction::afCopy;
  const Drive work(start_folder);
  const std::int64_t work_size = FolderContentSize(start_folder, stop);
  std::optional<Drive> target;
  std::int64_t destination_size = 0;
  if (with_destination) {
    target.emplace(destination);
    destination_size = FolderContentSize(destination, stop);
  }
  // Mount points are compared only when both drives answered; an unreachable drive counts as a
  // different drive.
  const bool same_drive = target && work.space && target->space &&
                          work.space->mount_point == target->space->mount_point;

  TDiskSpaceFigures figures;
  // The folders' sizes are taken out of Used so that the slices add up to the drive's total.
  // Example: total 100, free 40, work folder 10 and destination 5 on the same drive give Used 45,
  // and 45+40+10+5 = 100.
  std::int64_t used = work.Total() - work.Free() - work_size;
  if (same_drive) used -= destination_size;
  figures.WorkDrive.Caption = work.Caption();
  figures.WorkDrive.Slices = {Slice(kUsed, used), Slice(kFree, work.Free()),
                              Slice(kJobFolder, work_size)};
  if (same_drive) figures.WorkDrive.Slices.push_back(Slice(kArchiveFolder, destination_size));
  if (target && !same_drive) {
    figures.DestinationDrive =
        TDiskPie{target->Caption(),
                 {Slice(kUsed, target->Total() - target->Free() - destination_size),
                  Slice(kFree, target->Free()), Slice(kArchiveFolder, destination_size)}};
  }

  // Read after all walks, so a stop during any of them marks both pies.
  figures.Stopped = stop != nullptr && stop->load();
  if (figures.Stopped) {
    MarkStopped(figures.WorkDrive);
    if (figures.DestinationDrive) MarkStopped(*figures.DestinationDrive);
  }
  return figures;
}

}  // namespace bramble
