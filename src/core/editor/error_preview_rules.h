#pragma once
// What the error preview decides without drawing: which screenshot belongs to an error, and the
// texts of an error's detail window.

#include <string>
#include <vector>

#include "core/errors/error_log.h"
#include "core/errors/error_screenshots.h"

namespace bramble {

// The row of the screenshot taken for the error `row`: the file whose name is the error's stem
// (the window's name and the moment), else the last row; -1 when there are no screenshots.
int ScreenshotRowForError(const TErrorLogFields& row, std::string_view program,
                          const std::vector<TScreenshotFile>& screenshots);

// The size column of the screenshot list: whole kilobytes "###,###" + " KB".
std::string ScreenshotSizeText(std::uint64_t bytes);

// The fields of "Properties: Event", an empty one shown as "n/a".
struct TEventProperties {
  std::string Date, Time, Type, Source, Category, Code, User, Computer, Description;
};
TEventProperties EventPropertiesOf(const TErrorLogFields& row);

// The entry as the copy button puts it on the clipboard: one "Name: value" line each.
std::string EventPropertiesText(const TEventProperties& properties);

}  // namespace bramble
