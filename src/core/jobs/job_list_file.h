#pragma once
// The job-list file: a header with the format version, the job count and one record per job.
// Readers understand the versions "2.02" to "2.14" and the older headerless form; the programs
// write "2.14", the older writers serve tests and conversions. The job manager owns the jobs, the
// lock around loading and saving, and what to do with the errors (the desktop program shows them,
// the service logs them); these functions only read, write and describe what went wrong.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/jobs/keep_file_item.h"

namespace bramble {

class ByteWriter;

inline constexpr char kJobListHeader[] = "BrambleSweeper Data v.";
// The version number that stands for the newest format.
inline constexpr std::int32_t kNewestJobListVersion = 2147483647;

// "2.02" for 1 ... "2.11" for 8; "2.14" for 9 and kNewestJobListVersion; nullopt otherwise.
std::optional<std::string_view> JobListVersionText(std::int32_t version);
// The record version of a version text; nullopt for a text not in the table.
std::optional<std::int32_t> JobListRecordVersion(std::string_view text);

struct LoadedJob {
  std::unique_ptr<TKeepFileItem> item;  // not running, no owner
  // The job was running when the list was saved: the job manager starts it once the whole list
  // is in place. Never set for a job whose record was cut.
  bool was_started = false;
  // False for a job whose record was cut short or damaged: it holds what was read before the
  // damage and the defaults for the rest.
  bool complete = true;
};

struct JobListLoad {
  // The record version read (1 to 9), 0 for the headerless form, -1 when nothing was read: then
  // `jobs` is empty and the manager keeps the jobs it has.
  std::int32_t version = -1;
  std::vector<LoadedJob> jobs;
  // Why nothing was read: "Unknown version of file:", "Incorrect format of data:" (each followed by
  // a carriage return and the file name) or why a file was refused. Empty when the file was read,
  // when it is missing, empty or cannot be opened (those only leave version at -1).
  std::string error;
  // Set when the data ends before the count's last job, or goes wrong inside a record: which job
  // and where. The jobs before it, and the cut job when at least one of its bytes was there, are
  // in `jobs`. Such a file still counts as read: the damage goes to the trace, not to the user.
  std::string damage;
};

// Parses the content of a job-list file; `file_name` only goes into the messages.
JobListLoad LoadJobList(std::string_view bytes, std::string_view file_name = {});

struct JobListReadOptions {
  // When set, a file owned by another user or writable by group or others is refused: a service
  // running as root passes 0, so that no other user can hand it jobs.
  std::optional<uid_t> trusted_owner;
};

// Reads and parses the file at `path`. A missing or unreadable file reads nothing and has no
// message; errors and damage are also written to the trace.
JobListLoad LoadJobListFile(const std::string& path, const JobListReadOptions& options = {});

// Header, count and records in the layout of `version`, with each job's running flag as it is
// now. A version without a text writes nothing, returns false and gives
// "Unknown version of file: " followed by the number.
bool WriteJobList(ByteWriter& stream, const std::vector<const TKeepFileItem*>& jobs,
                  std::int32_t version, std::string* error = nullptr);

// Replaces the file at `path` atomically (written beside it, flushed, renamed over it) with mode
// 0600, so a crash or a full disk leaves the previous file whole. An empty list gives a valid file
// without jobs. Nothing is written, and false returned with the reason, for a path without a file
// name, an unknown version, or when the file system refuses the write.
bool SaveJobListFile(const std::string& path, const std::vector<const TKeepFileItem*>& jobs,
                     std::string* error = nullptr, std::int32_t version = kNewestJobListVersion);

}  // namespace bramble
