#pragma once
// What the formatter editor shows: a sample file expanded through the formatter being typed, and
// whether the result can be a destination; and how its result goes back into a list of formatters.

#include <string>
#include <vector>

namespace bramble {

// Where the editor's sample file lies below the work folder, and its name.
inline constexpr char kFormatterSampleFolder[] = "folder1/folder2/3/4/5/6/7/8/9/0/";
inline constexpr char kFormatterSampleName[] = "sample_file.txt";
// The samples used when the job gives no folders of its own.
inline constexpr char kDefaultArchiveFolderSample[] = "/archive_folder/";
inline constexpr char kDefaultDestinationFolderSample[] = "/destination_folder/";

// `folder` with a trailing "/" unless it is empty or ends in "/" or "\".
std::string WithTrailingSeparator(const std::string& folder);

struct FormatterPreview {
  std::string text;  // the expansion, without the destination in front
  bool bad = false;  // destination + text is not a usable destination path
};

// The sample file (relative to the work folder) expanded through `formatter`.
FormatterPreview PreviewFormatter(const std::string& archive_folder,
                                  const std::string& destination_folder,
                                  const std::string& formatter);

// What the editor hands back.
struct FormatterEdit {
  std::string text;
  bool is_new = true;
  std::string before;  // the edited formatter's text when !is_new
};

// Applies `edit` to `list`: a new text is appended; an edited one replaces the first entry equal
// to its former text (appended when that is gone). Returns the index of the resulting entry.
int ApplyFormatterEdit(std::vector<std::string>& list, const FormatterEdit& edit);

}  // namespace bramble
