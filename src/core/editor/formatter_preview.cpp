/*
 * Expands a fixed sample file through a formatter for the editor's preview, flags results that are
 * not usable paths, and writes the editor's result back into a list of formatters.
 */
#include "core/editor/formatter_preview.h"

#include <algorithm>

#include "core/naming/file_name_formatter.h"

namespace bramble {

std::string WithTrailingSeparator(const std::string& folder) {
  // Both slash kinds count as a separator, and an empty folder stays empty instead of becoming
  // "/".
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
  return folder + "/";
}

FormatterPreview PreviewFormatter(const std::string& archive_folder,
                                  const std::string& destination_folder,
                                  const std::string& formatter) {
  FormatterPreview preview;
  preview.text =
      ExpandFileNameFormatter(archive_folder, destination_folder,
                              std::string(kFormatterSampleFolder) + kFormatterSampleName, formatter);
  // The check joins destination_folder to the expansion as given, with no separator added between
  // them.
  preview.bad = IsBadFormattedPath(destination_folder + preview.text);
  return preview;
}

int ApplyFormatterEdit(std::vector<std::string>& list, const FormatterEdit& edit) {
  // Only the first equal entry is replaced, and a new text is appended even when it is already in
  // the list. For example, {"a","b"} with before "b" and text "c" gives {"a","c"} and returns 1.
  if (!edit.is_new) {
    const auto found = std::find(list.begin(), list.end(), edit.before);
    if (found != list.end()) {
      *found = edit.text;
      return static_cast<int>(found - list.begin());
    }
  }
  list.push_back(edit.text);
  return static_cast<int>(list.size()) - 1;
}

}  // namespace bramble
