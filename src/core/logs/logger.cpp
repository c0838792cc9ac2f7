/*
 * Collects trace lines in memory and writes them in batches from one background thread. Keep
 * checks the global tracing switch and the level mask, then adds a formatted line to FListLogger
 * under the mutex. HandOffLocked moves those lines into a queued batch stamped with the local
 * time. Batches are handed off when the writer's timer fires, or by Flush, FlushAndWait and
 * Shutdown. The writer drains the queue oldest first, appending each batch as UTF-16LE with CR LF
 * to that day's trace file. FHandedOff and FWritten let FlushAndWait wait for its own batch, and
 * FStopping ends both collecting and the writer.
 */
#include "core/logs/logger.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "core/logs/date_time_pattern.h"
#include "core/logs/logger_settings.h"
#include "core/logs/trace_line.h"
#include "core/text/codec.h"
#include "platform/fs/append_file.h"
#include "platform/locale/locale_dates.h"
#include "platform/locale/locale_numbers.h"
#include "platform/process/process_memory.h"
#include "platform/process/program_folder.h"

namespace bramble {
namespace {

// Shared by every TLogger; when it is off, lines are dropped before any formatting and hand-offs
// move nothing.
std::atomic<bool> g_tracing{false};

// Bit n set: the kind is kept at level n.
constexpr std::uint8_t kDebugLevels = 0b1'0001;  // 0, 4
constexpr std::uint8_t kErrorLevels = 0b1'0010;  // 1, 4
constexpr std::uint8_t kInfoLevels = 0b1'1000;   // 3, 4

constexpr std::string_view kCrLfUtf16Le("\r\0\n\0", 4);

// A longer wait would overflow the clock arithmetic; a year is "never" for a trace.
std::chrono::milliseconds Capped(std::chrono::milliseconds interval) {
  // Applied wherever FInterval is set, so FNextTick = now + FInterval stays within range.
  return std::min<std::chrono::milliseconds>(interval, std::chrono::hours(24 * 365));
}

std::string AsFolder(std::string folder) {
  // An empty folder stays empty, so DumpBatch later writes nothing at all.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string IniPathFor(const TLoggerOptions& options, const std::string& folder) {
  // An explicit ini_path wins; otherwise, without a folder there is no settings file.
  if (!options.ini_path.empty()) return options.ini_path;
  return folder.empty() ? std::string() : folder + std::string(kLoggerIniName);
}

}  // namespace

TLogger& TLogger::getInstance() {
  // Never deleted: worker threads and static destructors may still call it during exit.
  static TLogger* const instance = [] {
    auto* logger = new TLogger(TLoggerOptions{ExecutableFolder(), {}, std::chrono::seconds(8)});
    // At exit this hands off the pending lines and joins the writer before static destruction.
    std::atexit([] { getInstance().Shutdown(); });
    return logger;
  }();
  return *instance;
}

void TLogger::SetTracingEnabled(bool enabled) {
  g_tracing.store(enabled);
}
bool TLogger::TracingEnabled() {
  return g_tracing.load(std::memory_order_relaxed);
}

TLogger::TLogger(TLoggerOptions options)
    : FFolder(AsFolder(std::move(options.folder))),
      FIniFile(IniPathFor(options, FFolder)),
      FDateFormat(LoadLoggerSettings(FIniFile).date_format),
      FInterval(Capped(options.write_interval)),
      FNextTick(std::chrono::steady_clock::now() + FInterval) {
  try {
    // The thread is started last, once every member it reads is initialised.
    FTmrLogger = std::thread([this] { RunTimerAndWriter(); });
  } catch (const std::system_error&) {
    // No thread, no trace: the callers must never notice.
    FStopping = true;
    FWriterDone = true;
  }
}

TLogger::~TLogger() {
  Shutdown();
}

void TLogger::debug(std::string_view event) {
  Keep(kDebugLevels, kDebugTag, event);
}
void TLogger::error(std::string_view event) {
  Keep(kErrorLevels, kErrorTag, event);
}
void TLogger::info(std::string_view event) {
  Keep(kInfoLevels, kInfoTag, event);
}

void TLogger::Keep(std::uint8_t kept_at_levels, std::string_view tag, std::string_view event) {
  if (!g_tracing.load(std::memory_order_relaxed)) return;
  const std::uint8_t level = FlogLevel.load(std::memory_order_relaxed);
  // Level 1 with the error mask: 0b10010 >> 1 ends in 1, so the line is kept. At level 3 it ends
  // in 0, so the line is dropped. Levels above 7 would shift past the 8-bit mask.
  if (level > 7 || (kept_at_levels >> level & 1) == 0) return;
  // The stamp and the figure follow the locale, as the alarm texts and report dates do.
  const std::string working_set = FormatWorkingSet(WorkingSetSize(), LocaleThousandsSeparator());
  const char date_separator = LocaleDateSeparator();
  const LocalDateTime now = ToLocal(GetClock().Now());
  std::lock_guard lock(FMutex);
  if (FStopping) return;
  FListLogger.push_back(
      ComposeTraceLine(tag, FormatDateTimeByPattern(FDateFormat, now, date_separator), working_set,
                       event));
}

void TLogger::setLogLevel(std::uint8_t level) {
  FlogLevel.store(level);
}

void TLogger::setWriteIntervalInSecond(int second) {
  SetWriteInterval(std::chrono::seconds(second));
}

void TLogger::setWriteIntervalInMinute(int minute) {
  SetWriteInterval(std::chrono::minutes(minute));
}

void TLogger::SetWriteInterval(std::chrono::milliseconds interval) {
  std::lock_guard lock(FMutex);
  FInterval = Capped(interval);
  // The deadline restarts from now, and the notify makes a waiting writer take it up.
  FNextTick = std::chrono::steady_clock::now() + FInterval;
  FWakeWriter.notify_all();
}

void TLogger::Flush() {
  std::lock_guard lock(FMutex);
  if (!FStopping) HandOffLocked();
}

void TLogger::FlushAndWait() {
  std::unique_lock lock(FMutex);
  if (!FStopping) HandOffLocked();
  // The target counts this hand-off, if any. The wait ends once the writer has written that many
  // batches, or has exited.
  const std::uint64_t target = FHandedOff;
  FBatchWritten.wait(lock, [&] { return FWritten >= target || FWriterDone; });
}

void TLogger::Shutdown() {
  // call_once makes the second call (from the destructor or from atexit) do nothing.
  std::call_once(FShutdownOnce, [this] {
    {
      std::lock_guard lock(FMutex);
      if (!FStopping) HandOffLocked();
      FStopping = true;
      FWakeWriter.notify_all();
    }
    // The join happens outside the lock, because the writer must lock to drain the queue and
    // finish.
    if (FTmrLogger.joinable()) FTmrLogger.join();
  });
}

std::vector<std::string> TLogger::PendingLines() const {
  std::lock_guard lock(FMutex);
  std::vector<std::string> lines;
  for (const Batch& batch : FBatches)
    lines.insert(lines.end(), batch.lines.begin(), batch.lines.end());
  lines.insert(lines.end(), FListLogger.begin(), FListLogger.end());
  return lines;
}

void TLogger::HandOffLocked() {
  if (!TracingEnabled()) return;
  // The stamp chosen at hand-off, not at write time, picks the day's trace file.
  FBatches.push_back(Batch{std::move(FListLogger), ToLocal(GetClock().Now())});
  FListLogger.clear();
  ++FHandedOff;
  FWakeWriter.notify_all();
}

void TLogger::RunTimerAndWriter() {
  std::unique_lock lock(FMutex);
  for (;;) {
    // The queue is drained before FStopping is checked, so the batch handed off by Shutdown is
    // still written.
    if (!FBatches.empty()) {
      // The batch stays queued while it is written so that PendingLines still shows it; a deque
      // keeps its elements in place when others are added behind.
      const Batch& batch = FBatches.front();
      // Unlocked during the file write so that Keep and Flush are not held up.
      lock.unlock();
      DumpBatch(batch);
      lock.lock();
      FBatches.pop_front();
      ++FWritten;
      FBatchWritten.notify_all();
      continue;
    }
    if (FStopping) break;
    // A zero or negative interval means no timer; only a notify from Flush, SetWriteInterval or
    // Shutdown wakes the writer.
    if (FInterval <= std::chrono::milliseconds::zero()) {
      FWakeWriter.wait(lock);
      continue;
    }
    FWakeWriter.wait_until(lock, FNextTick);
    const auto now = std::chrono::steady_clock::now();
    // wait_until may return on a notify or spuriously, so the deadline and the stop flag are
    // checked again.
    if (now >= FNextTick && FInterval > std::chrono::milliseconds::zero() && !FStopping) {
      FNextTick = now + FInterval;
      HandOffLocked();
    }
  }
  // Releases any FlushAndWait whose batch will never be written.
  FWriterDone = true;
  FBatchWritten.notify_all();
}

void TLogger::DumpBatch(const Batch& batch) {
  // The settings file is read again here, once per flush, rather than for every line.
  const TLoggerSettings settings = LoadLoggerSettings(FIniFile);
  {
    std::lock_guard lock(FMutex);
    // Keep reads FDateFormat under the same mutex.
    FDateFormat = settings.date_format;
  }
  if (FFolder.empty()) return;  // without a program folder, never write beside the cwd
  std::string bytes;
  for (const std::string& line : batch.lines) {
    bytes += text::Utf8ToUtf16Le(line);
    bytes += kCrLfUtf16Le;
  }
  AppendToFile(TraceFilePath(FFolder, settings.file_name, batch.day), bytes);
}

}  // namespace bramble
