/*
 * Builds screenshot names and shares the screenshot files out between report mails.
 * ListScreenshots collects the matching regular files with their sizes, sorted by name.
 * NextScreenshotBatch is then called repeatedly, each time from one past the last position it
 * returned, until it returns an empty batch.
 */
#include "core/errors/error_screenshots.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace bramble {

std::string ScreenshotMomentText(const LocalDateTime& moment) {
  // The fields are the zero-padded day, month, four-digit year, hour, minute and second, which
  // make sixteen characters for in-range values; snprintf cuts anything longer to fit the buffer.
  char text[32];
  std::snprintf(text, sizeof text, "_%02d%02d%04d_%02d%02d%02d", moment.day, moment.month,
                moment.year, moment.hour, moment.minute, moment.second);
  return text;
}

std::string ScreenshotStem(std::string_view folder, std::string_view program,
                           std::string_view window, const LocalDateTime& moment) {
  std::string stem(folder);
  stem.append(program).append("_error_").append(window).append(ScreenshotMomentText(moment));
  return stem;
}

std::vector<TScreenshotFile> ListScreenshots(const std::string& folder, std::string_view program) {
  namespace fs = std::filesystem;
  const std::string prefix = std::string(program) + "_error_";
  std::vector<TScreenshotFile> files;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code ignored;
    // A link is never a screenshot of ours: sending or deleting it would reach another file.
    if (!name.starts_with(prefix) || !it->is_regular_file(ignored) || it->is_symlink(ignored)) {
      continue;
    }
    const std::uintmax_t size = it->file_size(ignored);
    // A size that cannot be read is stored as 0, so NextScreenshotBatch skips the file.
    files.push_back({name, ignored ? 0 : static_cast<std::uint64_t>(size)});
  }
  std::sort(files.begin(), files.end(),
            [](const TScreenshotFile& a, const TScreenshotFile& b) { return a.Name < b.Name; });
  return files;
}

std::vector<std::size_t> NextScreenshotBatch(const std::vector<TScreenshotFile>& files,
                                             std::size_t start) {
  std::vector<std::size_t> batch;
  std::uint64_t total = 0;
  // The limit is checked before each file is added, so the file that passes it still joins the
  // batch.
  for (std::size_t i = start; i < files.size() && total <= kScreenshotMailLimit; ++i) {
    if (files[i].Size == 0) continue;
    batch.push_back(i);
    total += files[i].Size;
  }
  return batch;
}

}  // namespace bramble
