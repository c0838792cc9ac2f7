/*
 * Builds the end-of-run total log record. KindOf maps the job's action to a record title, a verb
 * and the TScanCounters field that holds its count. TotalRecordNow then assembles the subject line
 * from the start folder, that count and the size text, and stamps it through LogRecordNow.
 */
#include "core/scan/total_record.h"

#include "core/logs/size_text.h"
#include "core/scan/log_record.h"

namespace bramble {
namespace {

struct TotalKind {
  const char* action;
  const char* verb;
  // A pointer to member, so TotalRecordNow reads whichever counter KindOf picked; RecycleBin
  // shares FCountDelete with Delete.
  std::int64_t TScanCounters::*count;
};

TotalKind KindOf(TKeepFileAction action) {
  switch (action) {
    case TKeepFileAction::afMove:
      return {"Move Total", " :: Move ", &TScanCounters::FCountMove};
    case TKeepFileAction::afCopy:
      return {"Copy Total", " :: Copy ", &TScanCounters::FCountCopy};
    case TKeepFileAction::afDelete:
      return {"Delete Total", " :: Delete ", &TScanCounters::FCountDelete};
    case TKeepFileAction::afRecycleBin:
      return {"RecycleBin Total", " :: RecycleBin ", &TScanCounters::FCountDelete};
    case TKeepFileAction::afMakeArchive:
      return {"Archived Total", " :: Archive ", &TScanCounters::FCountArchived};
    case TKeepFileAction::afReport:
      break;
  }
  // A report, and any action code a damaged job file may hold, only looks.
  return {"Report Total", " :: Found ", &TScanCounters::FCountFound};
}

}  // namespace

TLogRecord TotalRecordNow(TKeepFileAction action, const std::string& start_folder,
                          const TScanCounters& counters, std::int64_t total_size) {
  const TotalKind kind = KindOf(action);
  // Example: start folder "/data" with a move and FCountMove 3 gives "/data :: Move 3 old files, (
  // <size text> )".
  const std::string subject = start_folder + kind.verb + std::to_string(counters.*kind.count) +
                              " old files, ( " + SizeToText(total_size) + " )";
  return LogRecordNow({kind.action, subject, kKeptFolder});
}

}  // namespace bramble
