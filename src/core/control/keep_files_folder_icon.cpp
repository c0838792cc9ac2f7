// The job manager's folder marks: which icon and tooltip a job folder gets, and when.

#include "core/control/folder_mark.h"
#include "core/control/keep_files.h"
#include "core/program/data_folder.h"
#include "core/scan/folder_path.h"
#include "core/scan/target_folder.h"

namespace bramble {
namespace {

struct TFolderJobs {
  int count = 0;
  std::string info_tip{kFolderInfoTipStart};
};

TFolderJobs JobsOnFolder(const TKeepFileList& list, const std::string& folder) {
  TFolderJobs jobs;
  for (const auto& job : list) {
    if (!SameFolder(job->StartFolder(), folder)) continue;
    if (jobs.count++ > 0) jobs.info_tip += " | ";
    jobs.info_tip += job->Description;
  }
  return jobs;
}

}  // namespace

void TKeepFiles::UpdateFolderIcon(TKeepFileItem& Item, bool DoCreate) {
  try {
    const std::string& folder_path = Item.StartFolder();
    // No folder is not the root; a relative one is refused below, as it would depend on where
    // the program happens to run.
    if (folder_path.empty()) return;
    const auto folder = OpenOrCreateFolder(WithoutTrailingSlashes(folder_path));
    if (!folder || FProgramFolder.empty()) return;
    const TFolderJobs jobs = JobsOnFolder(FKeepFileList, folder_path);
    const int number = jobs.count >= 2 ? kSharedFolderIcon : FolderIconNumber(Item.DoIt());
    if (number == 0) return;
    const TProgramIcons icons = ReadProgramIcons(DataFolder(FProgramFolder));
    RemoveFolderMark(*folder, icons);
    if (!DoCreate || !FChangeKeepFolderIcon) return;
    WriteFolderMark(*folder, folder_path, number, jobs.info_tip, icons);
  } catch (...) {
    // A folder that cannot be marked is no reason to keep a job from starting or going away.
  }
}

void TKeepFiles::UpdateFoldersIcon(bool DoCreate) {
  for (const auto& job : FKeepFileList) UpdateFolderIcon(*job, DoCreate);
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
