/*
 * Picks the screenshot that goes with an error row, and builds the error's property fields and
 * clipboard text from the row's numbered fields.
 */
#include "core/editor/error_preview_rules.h"

#include "core/logs/trace_line.h"

namespace bramble {
namespace {

std::string OrNotAvailable(const std::string& text) {
  return text.empty() ? std::string(kNotAvailable) : text;
}

}  // namespace

int ScreenshotRowForError(const TErrorLogFields& row, std::string_view program,
                          const std::vector<TScreenshotFile>& screenshots) {
  if (screenshots.empty()) return -1;
  // A date or time that does not parse skips the search. The stem is built from field 4 (shown as
  // Source) and the moment in local time.
  if (const std::optional<SystemTime> moment = ParseErrorLogMoment(row[2], row[3])) {
    const std::string stem = ScreenshotStem("", program, row[4], ToLocal(*moment));
    for (std::size_t i = 0; i < screenshots.size(); ++i) {
      const std::string& name = screenshots[i].Name;
      // The name must continue with a dot right after the stem: "stem.png" matches, but
      // "stem_2.png" does not.
      if (name.starts_with(stem) && name.find('.', stem.size()) == stem.size()) {
        return static_cast<int>(i);
      }
    }
  }
  return static_cast<int>(screenshots.size()) - 1;
}

std::string ScreenshotSizeText(std::uint64_t bytes) {
  // Integer division truncates: 1536 bytes show as 1 KB, and anything below 1024 bytes shows as 0
  // KB.
  return FormatWorkingSet(bytes / 1024) + " KB";
}

TEventProperties EventPropertiesOf(const TErrorLogFields& row) {
  // Field 5 becomes the description as it is, so an empty one stays empty instead of showing
  // "n/a".
  return {OrNotAvailable(row[2]), OrNotAvailable(row[3]), OrNotAvailable(row[1]),
          OrNotAvailable(row[4]), OrNotAvailable(row[8]), OrNotAvailable(row[9]),
          OrNotAvailable(row[7]), OrNotAvailable(row[6]), row[5]};
}

std::string EventPropertiesText(const TEventProperties& p) {
  return "Date: " + p.Date + "\nTime: " + p.Time + "\nType: " + p.Type + "\nSource: " + p.Source +
         "\nCategory: " + p.Category + "\nCode(ID): " + p.Code + "\nUser: " + p.User +
         "\nComputer: " + p.Computer + "\nDescription: " + p.Description + "\n";
}

}  // namespace bramble
