// The text exports of the folder analysis (clipboard or file, UTF-16). Names are written with the
// record escapes, so a TAB or line break inside a name cannot break the columns.

#include <cmath>
#include <initializer_list>

#include "core/stats/folder_analysis.h"
#include "core/text/codec.h"
#include "core/text/language.h"

namespace bramble {
namespace {

// LanguageText ids of the column words and the root label.
enum Text : int {
  kRootFolder = 727,
  kFile = 728,
  kFolder = 729,
  kFiles = 730,
  kFolders = 731,
};

std::string Percent(std::int64_t part, std::int64_t whole) {
  // The share is taken of the parent folder's size or of all files found, depending on the caller.
  return std::to_string(SizePercent(part, whole)) + "%";
}

// Pieces appended one by one (temporaries live to the end of the caller's statement).
void Add(std::u16string& out, std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces) out += text::Utf8ToUtf16(piece);
}

void AddName(std::u16string& out, std::string_view name) {
  out += text::RecordFieldToUtf16(name);
}

std::u16string RootLine(const std::string& root) {
  std::u16string line;
  Add(line, {LanguageText(kRootFolder), ": "});
  AddName(line, root);
  return line;
}

// Depth-first: each child's line comes first, and for a folder its own children follow one TAB
// deeper. Each share is taken of the direct parent's size: a 50-byte file in a folder of 200 shows
// "25%".
void AddTreeLines(std::u16string& out, const TSizeNode& folder, int depth) {
  for (const TSizeNode& node : folder.Children) {
    out.append(static_cast<std::size_t>(depth), u'\t');
    Add(out, {LanguageText(node.IsFolder ? kFolder : kFile), "\t", std::to_string(node.Size), "\t",
              Percent(node.Size, folder.Size), "\t"});
    AddName(out, node.Name);
    out += u'\t';
    if (node.IsFolder) {
      // Only folder lines get the folder and file count columns; a file line ends after the TAB
      // that follows its name.
      Add(out, {std::to_string(node.FolderCount), " ", LanguageText(kFolders), ", \t",
                std::to_string(node.FileCount), " ", LanguageText(kFiles)});
    }
    out += u"\r\n";
    if (node.IsFolder) AddTreeLines(out, node, depth + 1);
  }
}

}  // namespace

int SizePercent(std::int64_t part, std::int64_t whole) {
  // A whole of zero would divide by zero, so an empty folder shows 100%.
  if (whole == 0) return 100;
  const double share = static_cast<double>(part) * 100.0 / static_cast<double>(whole);
  // llround rounds halves away from zero: 1 of 8 is 12.5, shown as 13.
  return static_cast<int>(std::llround(share));
}

std::u16string TFolderAnalysis::Top100Text() const {
  const TTopFiles top = TopFiles();
  std::u16string out = RootLine(FRoot) + u"\r\n";
  for (const TTopFile& file : top.Files) {
    Add(out, {LanguageText(kFile), "\t", std::to_string(file.Size), "\t",
              Percent(file.Size, top.TotalSize), "\t"});
    AddName(out, file.RelativeName);
    out += u"\t\r\n";
  }
  return out;
}

std::u16string TFolderAnalysis::FileListText() const {
  const TSizeNode tree = SizeTree();
  std::u16string out = RootLine(FRoot);
  Add(out, {"\t", std::to_string(tree.FolderCount), " ", LanguageText(kFolders), ", \t",
            std::to_string(tree.FileCount), " ", LanguageText(kFiles), "\r\n"});
  // Depth 1 indents the root's children by one TAB under the root line.
  AddTreeLines(out, tree, 1);
  return out;
}

}  // namespace bramble
