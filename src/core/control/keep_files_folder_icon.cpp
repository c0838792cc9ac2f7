// The job manager's folder marks: which icon and tooltip a job folder gets, and when.

#include <optional>
#include <string>
#include <unordered_map>

#include "core/control/folder_mark.h"
#include "core/control/keep_files.h"
#include "core/program/data_folder.h"
#include "core/scan/folder_path.h"
#include "core/scan/target_folder.h"
#include "core/text/text_utils.h"
#include "platform/fs/folder_handle.h"

namespace bramble {
namespace {

struct TFolderJobs {
  int count = 0;
  std::string info_tip{kFolderInfoTipStart};

  void Add(const TKeepFileItem& job) {
    if (count++ > 0) info_tip += " | ";
    info_tip += job.Description;
  }
};

// Folders are the same as SameFolder finds them: the letters a-z compared without case.
std::string FolderKey(const std::string& folder) {
  return UpperCaseAscii(folder);
}

TFolderJobs JobsOnFolder(const TKeepFileList& list, const std::string& folder) {
  TFolderJobs jobs;
  for (const auto& job : list) {
    if (SameFolder(job->StartFolder(), folder)) jobs.Add(*job);
  }
  return jobs;
}

// What marking a folder needs of the job manager; the icons are read once, when first needed.
struct TMarking {
  const std::string& program_folder;
  bool change_icon;
  std::optional<TProgramIcons> icons;

  const TProgramIcons& Icons() {
    if (!icons) icons = ReadProgramIcons(DataFolder(program_folder));
    return *icons;
  }
};

// A folder is made only to be marked: one that is gone holds no mark to take off.
void MarkFolder(const TKeepFileItem& item, const TFolderJobs& jobs, bool create,
                TMarking& marking) {
  try {
    const std::string& folder_path = item.StartFolder();
    // No folder is not the root; a relative one is refused below, as it would depend on where
    // the program happens to run.
    if (folder_path.empty()) return;
    const std::string path = WithoutTrailingSlashes(folder_path);
    if (!create && !path.empty() && path.front() != '/') return;
    const auto folder =
        create ? OpenOrCreateFolder(path) : FolderHandle::OpenTrusted(path.empty() ? "/" : path);
    if (!folder || marking.program_folder.empty()) return;
    const int number = jobs.count >= 2 ? kSharedFolderIcon : FolderIconNumber(item.DoIt());
    if (number == 0) return;
    RemoveFolderMark(*folder, marking.Icons());
    if (!create || !marking.change_icon) return;
    WriteFolderMark(*folder, folder_path, number, jobs.info_tip, marking.Icons());
  } catch (...) {
    // A folder that cannot be marked is no reason to keep a job from starting or going away.
  }
}

}  // namespace

void TKeepFiles::UpdateFolderIcon(TKeepFileItem& Item, bool DoCreate) {
  TMarking marking{FProgramFolder, FChangeKeepFolderIcon, std::nullopt};
  MarkFolder(Item, JobsOnFolder(FKeepFileList, Item.StartFolder()), DoCreate, marking);
}

// The jobs of every folder are counted in one pass, so that a long list is marked in linear time.
void TKeepFiles::UpdateFoldersIcon(bool DoCreate) {
  std::unordered_map<std::string, TFolderJobs> folders;
  for (const auto& job : FKeepFileList) folders[FolderKey(job->StartFolder())].Add(*job);
  TMarking marking{FProgramFolder, FChangeKeepFolderIcon, std::nullopt};
  for (const auto& job : FKeepFileList)
    MarkFolder(*job, folders[FolderKey(job->StartFolder())], DoCreate, marking);
}

TKeepFileItem& TKeepFiles::AddKeepFolder(const std::string& FolderName) {
  BeginUpdate();
  TKeepFileItem& job = FKeepFileList[FKeepFileList.Add()];
  const std::string folder = WithoutTrailingSlashes(FolderName);
  // The root keeps its "/".
  job.SetStartFolder(folder.empty() && !FolderName.empty() ? std::string("/") : folder);
  job.SetKeepDate(1);
  job.SetEnabled(false);
  UpdateFolderIcon(job, true);
  EndUpdate();
  return job;
}

}  // namespace bramble
