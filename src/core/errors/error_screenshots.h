#pragma once
// The screenshot files of caught errors: their names, the collection in the log folder and how
// they are shared out between report mails.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/clock.h"

namespace bramble {

// A report mail carries screenshots until their total passes this size.
inline constexpr std::uint64_t kScreenshotMailLimit = 524288;

// "_ddmmyyyy_hhnnss": the moment's part of a screenshot name.
std::string ScreenshotMomentText(const LocalDateTime& moment);

// folder + program + "_error_" + window + the moment's part; the extension is the caller's.
std::string ScreenshotStem(std::string_view folder, std::string_view program,
                           std::string_view window, const LocalDateTime& moment);

struct TScreenshotFile {
  std::string Name;  // bare name
  std::uint64_t Size = 0;
};

// The regular files of `folder` named program + "_error_" + anything, in name order; nothing
// when the folder cannot be read.
std::vector<TScreenshotFile> ListScreenshots(const std::string& folder, std::string_view program);

// The files of the next mail, as positions in `files`: from `start` on, empty files skipped,
// until the total passes kScreenshotMailLimit; the file that passes it goes too, so a single
// larger file goes alone. Empty when no file with content is left.
std::vector<std::size_t> NextScreenshotBatch(const std::vector<TScreenshotFile>& files,
                                             std::size_t start);

}  // namespace bramble
