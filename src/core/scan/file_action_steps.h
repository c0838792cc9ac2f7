#pragma once
// The pieces of one file's action shared by the action sources: what an attempt works with, the
// attempts of a move and a copy, and the records every action writes the same way.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/actions/file_actions.h"
#include "core/scan/file_action.h"

namespace bramble {

class TKeepFileItem;
struct Settings;

struct TActionStep {
  TScanFolderThread& worker;
  const TKeepFileItem& job;
  const Settings& settings;
  const TFoundFile& file;
  TActionFile source;
  std::int64_t size = 0;  // read once, before the first attempt
  std::string target;     // the planned target of a move or a copy
};

enum class TAttempt { kDone, kFailed };

TAttempt MoveAttempt(TActionStep& step);
TAttempt CopyAttempt(TActionStep& step);
// Counts and records its own failure (each failed attempt is an error of its own).
TAttempt ArchiveAttempt(TActionStep& step);

// "Error", `subject`, the failure text, " - " and the worker's last-error text.
void WriteActionError(TActionStep& step, std::string_view subject, std::string_view failure_text);
// The packing step's own message as an "Error" record of its own; nothing when it gave none.
void WriteArchiverMessage(TActionStep& step, const std::string& error_text);

}  // namespace bramble
