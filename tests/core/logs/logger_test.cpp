/*
 * Exercises the trace logger against a manual clock set to 5 March 2013, 14:07:09.120, and a
 * temporary folder. The fixture installs that clock and turns tracing on before each test, and
 * undoes both afterwards. Most tests queue lines with debug, info or error. They then either read
 * the queue with PendingLines or force a write with FlushAndWait and read the file back.
 * TraceLines decodes a file from UTF-16LE and splits it at CR LF, and SplitTraceLine cuts each
 * line into its four fields, so the checks compare plain UTF-8 strings.
 */
#include "core/logs/logger.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <memory>
#include <set>
#include <thread>

#include "core/text/codec.h"
#include "support/compiled_locale.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using std::chrono::hours;

const LocalDateTime kMarch5{2013, 3, 5, 14, 7, 9, 120, 2};
const char kMarch5File[] = "log-2013-03-05.TXT";

// One trace line cut at its first three separators; all four fields are empty when the line has
// fewer than three.
struct TraceLine {
  std::string tag, stamp, working_set, text;
};

// "12,345,678": groups of three digits after the first, joined by `separator`; a live process
// has more than 999 bytes.
bool IsGroupedNumber(const std::string& text, char separator = ',') {
  const auto first_comma = text.find(separator);
  if (first_comma == std::string::npos || first_comma == 0 || first_comma > 3) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // From the first separator on, every fourth place must hold a separator and every other place
    // a digit, and the size must end on a full group. "12,345,678" has its first separator at 2,
    // commas at 2 and 6, and (10 - 2) % 4 == 0. "1,00" fails the size check with 3.
    const bool comma_place = i >= first_comma && (i - first_comma) % 4 == 0;
    if (comma_place ? text[i] != separator : !std::isdigit(static_cast<unsigned char>(text[i]))) {
      return false;
    }
  }
  return (text.size() - first_comma) % 4 == 0;
}

// "TAG | stamp | memory | text"; the text may itself hold " | ".
TraceLine SplitTraceLine(const std::string& line) {
  TraceLine parts;
  std::string* fields[] = {&parts.tag, &parts.stamp, &parts.working_set};
  size_t start = 0;
  // Each pass takes the field up to the next " | " and moves past it. After three passes the rest
  // is the text, so "INFO  | s | 1,234 | a | b" yields tag "INFO " and text "a | b".
  for (std::string* field : fields) {
    const size_t bar = line.find(" | ", start);
    if (bar == std::string::npos) return {};
    *field = line.substr(start, bar - start);
    start = bar + 3;
  }
  parts.text = line.substr(start);
  return parts;
}

class LoggerTest : public ::testing::Test {
 protected:
  // The clock is installed before any logger exists, so every stamp and file date comes from
  // kMarch5 until a test moves it.
  void SetUp() override {
    SetLocal(clock_, kMarch5);
    SetClock(&clock_);
    TLogger::SetTracingEnabled(true);
  }
  void TearDown() override {
    // Tracing is a process-wide switch, so it is turned off for later tests. The clock is
    // uninstalled before the member clock_ is destroyed.
    TLogger::SetTracingEnabled(false);
    SetClock(nullptr);
  }

  std::unique_ptr<TLogger> MakeLogger(hours interval = hours(1)) const {
    return std::make_unique<TLogger>(TLoggerOptions{dir_.path(), {}, interval});
  }

  std::set<std::string> FolderEntries() const {
    std::set<std::string> names;
    DIR* folder = ::opendir(dir_.path().c_str());
    while (const dirent* entry = ::readdir(folder)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    ::closedir(folder);
    return names;
  }

  // The lines of a trace file, checked to be UTF-16LE units each ending in CR LF.
  std::vector<std::string> TraceLines(const std::string& name) const {
    const std::string bytes = dir_.ReadFile(name);
    EXPECT_EQ(bytes.size() % 2, 0u) << name;
    const std::string content = text::Utf16LeToUtf8(bytes);
    std::vector<std::string> lines;
    size_t start = 0;
    // An empty file gives no lines; text after the last CR LF is reported as a failure and
    // dropped.
    while (start < content.size()) {
      const size_t end = content.find("\r\n", start);
      if (end == std::string::npos) {
        ADD_FAILURE() << "unterminated last line in " << name;
        break;
      }
      lines.push_back(content.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  ManualClock clock_;
  testing::TempDir dir_;
};

// Each level keeps a fixed set of kinds, read from the first eight characters of each queued line:
// 0 keeps only DEBUG, 1 only ERROR, 3 only INFO, 4 all three in call order, and 2 and 5 nothing.
// Tags are padded, so "INFO  | " is eight characters too.
TEST_F(LoggerTest, LevelsDecideWhichKindsAreKept) {
  struct LevelCase {
    std::uint8_t level;
    std::vector<std::string> kept;
  };
  const LevelCase cases[] = {
      {0, {"DEBUG | "}},
      {1, {"ERROR | "}},
      {2, {}},
      {3, {"INFO  | "}},
      {4, {"DEBUG | ", "ERROR | ", "INFO  | "}},
      {5, {}},
  };
  for (const auto& c : cases) {
    TLogger logger(TLoggerOptions{"", "", hours(1)});
    logger.setLogLevel(c.level);
    logger.debug("d");
    logger.error("e");
    logger.info("i");
    std::vector<std::string> tags;
    for (const auto& line : logger.PendingLines()) tags.push_back(line.substr(0, 8));
    EXPECT_EQ(tags, c.kept) << "level " << int(c.level);
  }
}

TEST_F(LoggerTest, TracingOffKeepsNothingAndCreatesNoFile) {
  // Turned off again after SetUp turned it on. The inner block destroys the logger, so the folder
  // is listed only once that logger can no longer create its file.
  TLogger::SetTracingEnabled(false);
  {
    auto logger = MakeLogger();
    logger->debug("d");
    logger->error("e");
    logger->info("i");
    EXPECT_TRUE(logger->PendingLines().empty());
    logger->FlushAndWait();
  }
  EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(LoggerTest, FlushWithoutActivityCreatesTodaysEmptyFile) {
  auto logger = MakeLogger();
  logger->FlushAndWait();
  EXPECT_EQ(FolderEntries(), std::set<std::string>{kMarch5File});
  EXPECT_EQ(dir_.ReadFile(kMarch5File), "");
}

TEST_F(LoggerTest, IniFileNamesTheTraceFile) {
  dir_.WriteFile("logger.ini", "[OUTPUT]\nFILE=trace\n");
  auto logger = MakeLogger();
  logger->FlushAndWait();
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"logger.ini", "trace-2013-03-05.TXT"}));
}

// The trace is written by a background thread, but Shutdown and FlushAndWait wait for it: a
// FIFO at the trace file's name must not hold the program, and a link must not be written through.
TEST_F(LoggerTest, AFifoOrALinkAtTheTraceFileIsNeitherWaitedForNorWrittenThrough) {
  // Opening a FIFO for writing blocks until a reader appears, so a logger that did so would hang
  // FlushAndWait and with it the whole test.
  ASSERT_EQ(::mkfifo((dir_ / kMarch5File).c_str(), 0666), 0);
  auto logger = MakeLogger();
  logger->info("to a FIFO");
  logger->FlushAndWait();

  ASSERT_EQ(::unlink((dir_ / kMarch5File).c_str()), 0);
  const std::string target = dir_.WriteFile("target", "keep");
  ASSERT_EQ(::symlink(target.c_str(), (dir_ / kMarch5File).c_str()), 0);
  logger->info("through a link");
  logger->FlushAndWait();
  EXPECT_EQ(dir_.ReadFile("target"), "keep");
}

TEST_F(LoggerTest, GarbageIniGivesTheDefaults) {
  // The explicit length keeps the bytes after the leading NUL; constructing from the pointer alone
  // would stop at it and leave an empty file.
  dir_.WriteFile("logger.ini", std::string("\0\xff\xfe[OUTPUT\nFILE\n\x01\x02=", 16));
  auto logger = MakeLogger();
  logger->info("x");
  logger->FlushAndWait();
  const auto lines = TraceLines(kMarch5File);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(SplitTraceLine(lines[0]).stamp, "05/03/13 14:07:09.120");
}

TEST_F(LoggerTest, FileHoldsUtf16LeLinesInTheirLayout) {
  auto logger = MakeLogger();
  logger->debug("TKeepFileLogger.AddLog() - 1");
  // The literal is split because a \x escape takes in every following hex digit, and the 'e' would
  // otherwise join it.
  logger->info(
      "Gr\xC3\xBC\xC3\x9F"
      "e | \xE2\x9C\x93");
  logger->error("bad byte \xE9");
  logger->FlushAndWait();

  const std::string bytes = dir_.ReadFile(kMarch5File);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("D\0", 2));  // no byte-order mark
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));

  const auto lines = TraceLines(kMarch5File);
  ASSERT_EQ(lines.size(), 3u);
  const std::pair<const char*, const char*> expected[] = {
      {"DEBUG", "TKeepFileLogger.AddLog() - 1"},
      {"INFO ",
       "Gr\xC3\xBC\xC3\x9F"
       "e | \xE2\x9C\x93"},
      {"ERROR", "bad byte \xE9"},
  };
  // Each line must have its padded tag, the fixed stamp, a grouped memory figure and the text
  // exactly as logged. That includes the " | " inside the second text and the last text's bytes
  // after the round trip through UTF-16LE.
  for (size_t i = 0; i < lines.size(); ++i) {
    const TraceLine parts = SplitTraceLine(lines[i]);
    EXPECT_EQ(parts.tag, expected[i].first);
    EXPECT_EQ(parts.stamp, "05/03/13 14:07:09.120");
    EXPECT_TRUE(IsGroupedNumber(parts.working_set)) << parts.working_set;
    EXPECT_EQ(parts.text, expected[i].second);
  }
}

// "/" in the stamp's format and "," in the memory figure's stand for the locale's date and
// thousands separators, as the alarm texts and report dates of the same process follow it.
TEST_F(LoggerTest, StampAndMemoryFigureFollowTheLocalesSeparators) {
  testing::ScopedCompiledLocale german("de_DE", {LC_TIME, LC_NUMERIC});
  if (!german.ok()) GTEST_SKIP() << "no de_DE locale can be built here";
  auto logger = MakeLogger();
  logger->debug("Locale");
  // The line is read while still queued, so the locale applies when the line is formatted, not
  // only when it is written.
  const auto lines = logger->PendingLines();
  ASSERT_EQ(lines.size(), 1u);
  const TraceLine parts = SplitTraceLine(lines[0]);
  EXPECT_EQ(parts.stamp, "05.03.13 14:07:09.120");
  EXPECT_TRUE(IsGroupedNumber(parts.working_set, '.')) << parts.working_set;
  EXPECT_EQ(parts.text, "Locale");
}

TEST_F(LoggerTest, DateFormatIsReadAgainAtEachFlush) {
  dir_.WriteFile("logger.ini", "[DATETIME]\nFORMAT=yyyy-mm-dd hh:mm\n");
  auto logger = MakeLogger();
  logger->info("1");
  logger->FlushAndWait();
  dir_.WriteFile("logger.ini", "[DATETIME]\nFORMAT=hh:nn:ss.zzz\n");
  logger->info("2");
  logger->FlushAndWait();
  logger->info("3");
  logger->FlushAndWait();

  std::vector<std::string> stamps;
  for (const auto& line : TraceLines(kMarch5File)) stamps.push_back(SplitTraceLine(line).stamp);
  EXPECT_EQ(stamps,
            (std::vector<std::string>{"2013-03-05 14:07", "2013-03-05 14:07", "14:07:09.120"}));
}

TEST_F(LoggerTest, NewDayStartsNewFileAndOldOneIsOnlyAppended) {
  // One second before midnight, a and b reach the 5 March file in two flushes. The second flush
  // must append b, not replace a.
  SetLocal(clock_, {2013, 3, 5, 23, 59, 59, 0, 2});
  auto logger = MakeLogger();
  logger->debug("a");
  logger->FlushAndWait();
  logger->debug("b");
  logger->FlushAndWait();
  SetLocal(clock_, {2013, 3, 6, 0, 0, 1, 0, 3});
  logger->debug("c");
  logger->FlushAndWait();

  EXPECT_EQ(FolderEntries(), (std::set<std::string>{kMarch5File, "log-2013-03-06.TXT"}));
  auto texts = [&](const std::string& name) {
    std::vector<std::string> out;
    for (const auto& line : TraceLines(name)) out.push_back(SplitTraceLine(line).text);
    return out;
  };
  EXPECT_EQ(texts(kMarch5File), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(texts("log-2013-03-06.TXT"), std::vector<std::string>{"c"});
}

TEST_F(LoggerTest, ShutdownWritesWhatIsLeftAndDropsLaterLines) {
  auto logger = MakeLogger();
  logger->debug("first");
  logger->info("second");
  EXPECT_EQ(logger->PendingLines().size(), 2u);
  // Shutdown writes the two queued lines and empties the queue. A line logged afterwards is never
  // queued, and the later Flush and FlushAndWait must return without writing.
  logger->Shutdown();
  EXPECT_TRUE(logger->PendingLines().empty());
  logger->debug("late");
  logger->Flush();
  logger->FlushAndWait();
  EXPECT_TRUE(logger->PendingLines().empty());
  logger.reset();
  EXPECT_EQ(TraceLines(kMarch5File).size(), 2u);
}

TEST_F(LoggerTest, TimerFlushesOnItsOwn) {
  TLogger logger(TLoggerOptions{dir_.path(), {}, std::chrono::milliseconds(10)});
  logger.info("tick");
  // No time limit is asserted: the test only waits for the tick to happen.
  while (!logger.PendingLines().empty()) std::this_thread::yield();
  logger.FlushAndWait();
  EXPECT_EQ(TraceLines(kMarch5File).size(), 1u);
}

TEST_F(LoggerTest, ConcurrentCallersLeaveWholeLinesInTheirOwnOrder) {
  constexpr int kThreads = 8;
  constexpr int kLinesEach = 300;
  auto logger = MakeLogger();
  // running counts the callers still logging, and the flusher below keeps cutting batches at
  // arbitrary points until it reaches zero. 8 threads of 300 lines give 2400 lines in all.
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kLinesEach; ++i) {
        logger->debug("thread " + std::to_string(t) + " line " + std::to_string(i));
      }
      --running;
    });
  }
  // Many small batches while the callers run.
  std::thread flusher([&] {
    while (running > 0) logger->Flush();
  });
  for (auto& thread : threads) thread.join();
  flusher.join();
  logger->FlushAndWait();

  // next holds the number each thread's next line must carry. Lines of different threads may
  // interleave, but none may be split, lost or out of order within its own thread.
  std::vector<int> next(kThreads, 0);
  const auto lines = TraceLines(kMarch5File);
  ASSERT_EQ(lines.size(), size_t{kThreads * kLinesEach});
  for (const auto& line : lines) {
    const TraceLine parts = SplitTraceLine(line);
    int thread = -1;
    int number = -1;
    ASSERT_EQ(parts.tag, "DEBUG") << line;
    ASSERT_EQ(std::sscanf(parts.text.c_str(), "thread %d line %d", &thread, &number), 2) << line;
    ASSERT_TRUE(thread >= 0 && thread < kThreads) << line;
    ASSERT_EQ(number, next[thread]) << line;
    ++next[thread];
  }
}

TEST(LoggerSingleton, IsOneInstanceAndLetsTheProcessExit) {
  // The exit of this test process runs the final flush and stops the writer thread.
  EXPECT_EQ(&TLogger::getInstance(), &TLogger::getInstance());
}

}  // namespace
}  // namespace bramble
