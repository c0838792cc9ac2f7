/*
 * Matches a file's path against the work folders of the jobs, and checks that the Copy/Move window
 * has both folders filled in. WorkFoldersOfFile puts each work folder into a set once, without
 * trailing slashes and upper-cased. It then tests each prefix of the file path that ends before a
 * slash against that set, and keeps the prefix spelt as it is in the file.
 */
#include "core/logview/move_copy_folders.h"

#include <algorithm>
#include <set>

#include "core/text/text_utils.h"

namespace bramble {
namespace {

std::string WithoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool Blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

std::vector<std::string> WorkFoldersOfFile(const std::string& file,
                                           const std::vector<std::string>& work_folders) {
  std::set<std::string> wanted;
  for (const std::string& folder : work_folders) {
    const std::string bare = WithoutTrailingSlashes(folder);
    if (!bare.empty()) wanted.insert(UpperCaseAscii(bare));
  }
  std::set<std::string> offered;
  // Every folder boundary of the path gives one leading part; the file's own name is none.
  for (std::size_t slash = file.find('/'); slash != std::string::npos;
       slash = file.find('/', slash + 1)) {
    // A leading slash gives the root "/" itself, so for "/Data/x.log" the parts tried are "/" and
    // "/Data".
    const std::string part = slash == 0 ? "/" : file.substr(0, slash);
    if (wanted.count(UpperCaseAscii(part)) != 0) offered.insert(part);
  }
  return {offered.begin(), offered.end()};
}

bool MoveCopyFoldersGiven(const std::string& work_folder, const std::string& destination) {
  return !Blank(work_folder) && !Blank(destination);
}

}  // namespace bramble
