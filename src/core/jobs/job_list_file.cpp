#include "core/jobs/job_list_file.h"

#include <algorithm>

#include "core/io/byte_stream.h"
#include "core/jobs/keep_file_record.h"
#include "core/logs/logger.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/file_owner.h"

namespace bramble {
namespace {

constexpr std::string_view kHeader = kJobListHeader;
constexpr std::size_t kVersionTextSize = 4;
constexpr char kUnknownVersion[] = "Unknown version of file:";
constexpr char kIncorrectFormat[] = "Incorrect format of data:";
constexpr char kDamagedData[] = "Damaged data in file:";
constexpr char kCarriageReturn = '\r';
constexpr mode_t kJobListMode = 0600;  // shortcut URLs may carry an FTP password

struct VersionEntry {
  std::string_view text;
  std::int32_t record_version;
};

constexpr VersionEntry kVersions[] = {{"2.02", 1}, {"2.04", 2}, {"2.05", 3},
                                      {"2.06", 4}, {"2.08", 5}, {"2.09", 6},
                                      {"2.10", 7}, {"2.11", 8}, {"2.14", 9}};

std::string Message(const char* text, std::string_view file_name) {
  return std::string(text) + kCarriageReturn + std::string(file_name);
}

// The trace keeps one line per event.
void TraceError(std::string_view where, std::string text) {
  std::replace(text.begin(), text.end(), kCarriageReturn, ' ');
  TLogger::getInstance().error(std::string(where) + " - " + text);
}

// The headerless form starts with the count and then the first record's four switches.
bool LooksHeaderless(std::string_view bytes) {
  if (bytes.size() < 8) return false;
  return std::all_of(bytes.begin() + 4, bytes.begin() + 8,
                     [](char c) { return static_cast<unsigned char>(c) <= 1; });
}

constexpr char kEndsBeforeRecord[] = "the file ends before this record";

std::string DamageText(std::string_view file_name, std::int32_t index, std::int32_t count,
                       std::string_view what) {
  return Message(kDamagedData, file_name) + kCarriageReturn + "job " + std::to_string(index + 1) +
         " of " + std::to_string(count) + ": " + std::string(what);
}

// A headerless record reads nothing, so only the count says how many default jobs the file gives.
// The ceiling keeps a damaged count from filling the memory; the list still grows job by job.
constexpr std::int32_t kMaxHeaderlessJobs = 100000;

void LoadDefaultJobs(ByteReader& in, std::int32_t count, std::string_view file_name,
                     JobListLoad& result) {
  const std::int32_t loaded = std::min(count, kMaxHeaderlessJobs);
  for (std::int32_t i = 0; i < loaded; ++i) {
    auto item = std::make_unique<TKeepFileItem>();
    LoadKeepFileItem(in, *item, 0);
    result.jobs.push_back({std::move(item), false, true});
  }
  if (count > kMaxHeaderlessJobs) {
    result.damage = DamageText(file_name, kMaxHeaderlessJobs, count,
                               "the count is beyond the ceiling of " +
                                   std::to_string(kMaxHeaderlessJobs) + " jobs");
  }
}

// Records are read while bytes remain, and each takes at least one: the loop ends with the data
// whatever the count claims, and a file cut short keeps every job stored before the cut.
void LoadStoredJobs(ByteReader& in, std::int32_t count, std::int32_t version,
                    std::string_view file_name, JobListLoad& result) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (in.AtEnd()) {
      result.damage = DamageText(file_name, i, count, kEndsBeforeRecord);
      return;
    }
    auto item = std::make_unique<TKeepFileItem>();
    const std::size_t start = in.Position();
    try {
      const bool started = LoadKeepFileItem(in, *item, version);
      result.jobs.push_back({std::move(item), started, true});
    } catch (const TruncatedDataError& damage) {
      // The data cannot be trusted past this point; the cut job stays if it was begun at all.
      if (in.Position() > start) result.jobs.push_back({std::move(item), false, false});
      result.damage = DamageText(file_name, i, count, damage.what());
      return;
    }
  }
}

// Reads the count and the jobs that follow it. The count never sizes anything in advance; a
// negative one gives no job.
void LoadRecords(std::string_view body, std::int32_t version, std::string_view file_name,
                 JobListLoad& result) {
  ByteReader in(body);
  if (in.Remaining() < 4) {
    result.error = Message(kIncorrectFormat, file_name);
    return;
  }
  const std::int32_t count = in.ReadInt32();
  TLogger::getInstance().debug("TKeepFileList.LoadFromStream() - ver=" + std::to_string(version) +
                               "; count =" + std::to_string(count));
  result.version = version;
  if (version <= 0) {
    LoadDefaultJobs(in, count, file_name, result);
  } else {
    LoadStoredJobs(in, count, version, file_name, result);
  }
}

std::string TrustProblem(const std::string& path, const FileOwnership& ownership, uid_t trusted) {
  const std::string problem = OwnershipProblem(ownership, trusted);
  return problem.empty() ? problem : "Job-list file " + path + " refused: " + problem;
}

bool HasFileName(const std::string& path) {
  return !path.empty() && path.back() != '/';
}

}  // namespace

std::optional<std::string_view> JobListVersionText(std::int32_t version) {
  if (version == kNewestJobListVersion) version = kNewestRecordVersion;
  for (const auto& entry : kVersions) {
    if (entry.record_version == version) return entry.text;
  }
  return std::nullopt;
}

std::optional<std::int32_t> JobListRecordVersion(std::string_view text) {
  for (const auto& entry : kVersions) {
    if (entry.text == text) return entry.record_version;
  }
  return std::nullopt;
}

JobListLoad LoadJobList(std::string_view bytes, std::string_view file_name) {
  JobListLoad result;
  if (bytes.substr(0, kHeader.size()) == kHeader) {
    const auto version = JobListRecordVersion(bytes.substr(kHeader.size(), kVersionTextSize));
    if (!version) {
      result.error = Message(kUnknownVersion, file_name);
      return result;
    }
    LoadRecords(bytes.substr(kHeader.size() + kVersionTextSize), *version, file_name, result);
    return result;
  }
  if (bytes.empty()) return result;
  if (!LooksHeaderless(bytes)) {
    result.error = Message(kIncorrectFormat, file_name);
    return result;
  }
  LoadRecords(bytes, 0, file_name, result);
  return result;
}

JobListLoad LoadJobListFile(const std::string& path, const JobListReadOptions& options) {
  constexpr std::string_view kWhere = "TKeepFiles.LoadFromFile()";
  std::string content;
  FileOwnership ownership;
  std::string reason;
  switch (ReadFileWithOwnership(path, content, ownership, &reason)) {
    case FileReadStatus::kMissing:
      return {};
    case FileReadStatus::kFailed:
      TraceError(kWhere, "cannot read " + path + ": " + reason);
      return {};
    case FileReadStatus::kRead:
      break;
  }
  if (options.trusted_owner) {
    JobListLoad refused;
    refused.error = TrustProblem(path, ownership, *options.trusted_owner);
    if (!refused.error.empty()) {
      TraceError(kWhere, refused.error);
      return refused;
    }
  }
  JobListLoad result = LoadJobList(content, path);
  if (!result.error.empty()) TraceError(kWhere, result.error);
  if (!result.damage.empty()) TraceError(kWhere, result.damage);
  return result;
}

bool WriteJobList(ByteWriter& stream, const std::vector<const TKeepFileItem*>& jobs,
                  std::int32_t version, std::string* error) {
  const auto text = JobListVersionText(version);
  if (!text) {
    if (error) *error = "Unknown version of file: " + std::to_string(version);
    return false;
  }
  stream.WriteBytes(kHeader);
  stream.WriteBytes(*text);
  stream.WriteInt32(static_cast<std::int32_t>(jobs.size()));
  for (const TKeepFileItem* job : jobs) SaveKeepFileItem(stream, *job, version);
  return true;
}

bool SaveJobListFile(const std::string& path, const std::vector<const TKeepFileItem*>& jobs,
                     std::string* error, std::int32_t version) {
  std::string reason;
  if (!HasFileName(path)) {
    reason = "no file name in the job-list path \"" + path + "\"";
  } else {
    std::string content;
    ByteWriter out(content);
    if (WriteJobList(out, jobs, version, &reason) &&
        WriteFileAtomically(path, content, kJobListMode, &reason)) {
      return true;
    }
  }
  TraceError("TKeepFiles.SaveToFileVer()", reason);
  if (error) *error = reason;
  return false;
}

}  // namespace bramble
