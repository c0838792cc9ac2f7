#include "core/logs/file_logger.h"

#include "core/logs/logger.h"
#include "core/text/codec.h"

namespace bramble {

TFileLogger::~TFileLogger() {
  CloseLogFile();
}

void TFileLogger::SetFileName(const std::string& value) {
  if (value == FFileName) return;
  CloseLogFile();
  FFileName = value;
  OpenLogFile();
}

void TFileLogger::OpenLogFile() {
  if (FFileName.empty()) return;
  std::string error;
  FLogFileStream = SharedAppendFile::Open(FFileName, &error);
  isOpened = FLogFileStream.has_value();
  if (!isOpened) {
    TraceFailure("TFileLogger.OpenLogFile() - " + error + "; its records are dropped");
    return;
  }
  EndTornRecord();
  FKnownSize = FLogFileStream->Size();
  FBytesSinceSync = 0;
}

// A writer killed in the middle of a record (the kernel cuts a write of several pages short when
// the process dies) leaves its start without a line end, possibly even half a character. Ended
// here, that piece stays a damaged line of its own instead of running into the next record, which
// would damage a record written whole. Another process appends whole records only; should one be
// half-way through its write while this looks, its record still comes whole and an empty line
// follows it, which readers pass over.
void TFileLogger::EndTornRecord() {
  const std::optional<std::string> tail = FLogFileStream->ReadTail(kLogLineEnd.size());
  if (!tail || tail->empty()) return;
  std::string end;
  if (FLogFileStream->Size() % 2 != 0) end.push_back('\0');
  const std::string last = *tail + end;
  if (last.ends_with(kLogLineEnd)) return;
  end += last.ends_with(std::string_view("\r\0", 2)) ? kLogLineEnd.substr(2) : kLogLineEnd;
  std::string error;
  if (!FLogFileStream->Append(end, &error))
    TraceFailure("TFileLogger.OpenLogFile() - " + FFileName + ": " + error);
}

void TFileLogger::CloseLogFile() {
  FLogFileStream.reset();
  isOpened = false;
}

std::int64_t TFileLogger::FileSize() {
  if (!isOpened) return -1;
  if (FBytesSinceSync >= kSizeRecheckBytes) SyncWithDisk();
  return FKnownSize;
}

void TFileLogger::SyncWithDisk() {
  if (!isOpened) return;
  if (!FLogFileStream->IsAt(FFileName)) {
    CloseLogFile();
    OpenLogFile();
    if (!isOpened) return;
  }
  FKnownSize = FLogFileStream->Size();
  FBytesSinceSync = 0;
}

bool TFileLogger::AddLog(std::u16string_view value) {
  std::string bytes = text::Utf16ToLeBytes(value);
  bytes += kLogLineEnd;
  return AppendLines(bytes);
}

bool TFileLogger::AppendLines(const std::string& bytes) {
  if (!isOpened) return false;
  std::string error;
  if (!FLogFileStream->Append(bytes, &error)) {
    TraceFailure("TFileLogger.AddLog() - " + FFileName + ": " + error + "; record dropped");
    return false;
  }
  FFailureTraced = false;
  const auto written = static_cast<std::int64_t>(bytes.size());
  FKnownSize += written;
  FBytesSinceSync += written;
  return true;
}

bool TFileLogger::AddLog(const TLogRecord& record) {
  return AddLog(LogRecordToUtf16(record));
}

void TFileLogger::TraceFailure(std::string_view line) {
  if (FFailureTraced) return;
  FFailureTraced = true;
  TLogger::getInstance().error(line);
}

}  // namespace bramble
