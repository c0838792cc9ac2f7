#pragma once
// The diagnostic trace: a process-wide logger whose lines are buffered in memory and written to
// the trace file of the program folder in batches by a background writer.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/time/clock.h"

namespace bramble {

struct TLoggerOptions {
  std::string folder;    // where the trace files go (the program folder); empty: nothing written
  std::string ini_path;  // the settings file; empty: folder + "logger.ini"
  std::chrono::milliseconds write_interval{8000};  // zero or less: no periodic flush
};

class TLogger {
 public:
  // The process-wide logger of the program folder, created on first use. It flushes a last time
  // when the process exits and is never destroyed, so late calls are safe (and dropped).
  static TLogger& getInstance();

  // The trace switch, read once at program start from the StartLogger setting. Off: debug, error,
  // info and the flushes do nothing.
  static void SetTracingEnabled(bool enabled);
  static bool TracingEnabled();

  // Starts the background writer; level 4 (everything).
  explicit TLogger(TLoggerOptions options);
  // Shutdown().
  ~TLogger();
  TLogger(const TLogger&) = delete;
  TLogger& operator=(const TLogger&) = delete;

  // Buffer one line when tracing is on and the level admits the kind; never touch the disk.
  void debug(std::string_view event);
  void error(std::string_view event);
  void info(std::string_view event);

  // debug is kept at level 0 or 4, error at 1 or 4, info at 3 or 4; other levels keep nothing.
  void setLogLevel(std::uint8_t level);
  void setWriteIntervalInSecond(int second);
  void setWriteIntervalInMinute(int minute);

  // Hands the buffered lines (maybe none: the file of the day is still created) to the writer
  // and returns at once, as every tick of the interval does.
  void Flush();
  // Flush, then wait until everything handed to the writer so far is on disk.
  void FlushAndWait();
  // Flushes a last time, waits for the writer and stops it. Lines that come later are dropped.
  // Safe to call more than once and from any thread.
  void Shutdown();

  // A copy of the lines buffered or handed over and not yet written, oldest first.
  std::vector<std::string> PendingLines() const;

 private:
  struct Batch {
    std::vector<std::string> lines;
    LocalDateTime day;  // the date of the flush names the file
  };

  void Keep(std::uint8_t kind_bit, std::string_view tag, std::string_view event);
  void SetWriteInterval(std::chrono::milliseconds interval);
  void HandOffLocked();
  void RunTimerAndWriter();
  void DumpBatch(const Batch& batch);

  const std::string FFolder;
  const std::string FIniFile;
  std::atomic<std::uint8_t> FlogLevel{4};

  mutable std::mutex FMutex;  // guards everything below
  std::condition_variable FWakeWriter;
  std::condition_variable FBatchWritten;
  std::vector<std::string> FListLogger;
  std::deque<Batch> FBatches;  // the front one is being written
  std::string FDateFormat;
  std::chrono::milliseconds FInterval;
  std::chrono::steady_clock::time_point FNextTick;
  std::uint64_t FHandedOff = 0;
  std::uint64_t FWritten = 0;
  bool FStopping = false;
  bool FWriterDone = false;

  std::once_flag FShutdownOnce;
  std::thread FTmrLogger;  // ticks every interval and writes the batches one after another
};

}  // namespace bramble
