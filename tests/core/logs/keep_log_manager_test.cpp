/*
 * Checks how the manager keys its loggers by folder, folding ASCII letter case only. Registrations
 * are counted, so a shared logger lives until its last unregistration, and a logger keeps the
 * settings it was created with.
 */
#include "core/logs/keep_log_manager.h"

#include <gtest/gtest.h>

#include "core/logs/job_log_fixture.h"

namespace bramble::testing {
namespace {

using KeepLogManagerTest = JobLogTest;

// Both spellings reach one logger with a count of 2. The file name comes from the first spelling,
// "/data/c_x": each slash becomes an underscore and the folder's own underscore is doubled.
TEST_F(KeepLogManagerTest, FoldersEqualButForAsciiCaseShareOneLoggerUntilTheLastLeaves) {
  TKeepLogManager manager(Settings(0));
  TKeepFileLogger& first = manager.RegisterLogger("/data/c_x");
  TKeepFileLogger& second = manager.RegisterLogger("/DATA/C_X");
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first.UsageCount(), 2u);
  EXPECT_EQ(first.StartFolder(), "/data/c_x");
  EXPECT_EQ(manager.GetLogFileName("/Data/C_x"), dir_ / "_data_c__x.v214.log");

  manager.UnregisterLogger("/data/c_x");
  EXPECT_EQ(first.UsageCount(), 1u);
  // With one registration left the logger still takes records; this is the single record counted
  // at the end of the test.
  EXPECT_TRUE(manager.AddLog("/DATA/C_X", MakeShortLogRecord("Ignored", "/DATA/C_X/a")));

  manager.UnregisterLogger("/nowhere");  // unknown: ignored
  // The count reaches zero here, so the logger is dropped: there is no file name, AddLog fails,
  // and the file holds only the earlier record.
  manager.UnregisterLogger("/DATA/c_x");
  EXPECT_EQ(manager.GetLogger("/data/c_x"), nullptr);
  EXPECT_EQ(manager.GetLogFileName("/data/c_x"), "");
  EXPECT_FALSE(manager.AddLog("/data/c_x", MakeShortLogRecord("Ignored", "/data/c_x/b")));
  EXPECT_EQ(ReadRecords(dir_ / "_data_c__x.v214.log").size(), 1u);
}

TEST_F(KeepLogManagerTest, OnlyAsciiLettersAreFolded) {
  TKeepLogManager manager(Settings(0));
  manager.RegisterLogger("/data/\xC3\xA4");  // a umlaut
  manager.RegisterLogger("/data/\xC3\x84");  // A umlaut
  manager.RegisterLogger("/data/a");
  // The two non-ASCII spellings stay separate entries, so there are 3. FindItem returns the index
  // of the folded match, 2, or -1 when nothing matches.
  EXPECT_EQ(manager.Loggers().Count(), 3);
  EXPECT_EQ(manager.Loggers().FindItem("/DATA/A"), 2);
  EXPECT_EQ(manager.Loggers().FindItem("/data/b"), -1);
}

TEST_F(KeepLogManagerTest, NewSettingsNameOnlyLoggersCreatedLater) {
  TKeepLogManager manager(Settings(0));
  manager.RegisterLogger("/a");
  // "/a" already exists and keeps mode 0's plain name; only "/b", created after this call, gets
  // the weekday name.
  manager.SetSettings(Settings(2));
  manager.RegisterLogger("/b");
  EXPECT_EQ(manager.GetLogFileName("/a"), dir_ / "_a.v214.log");
  EXPECT_EQ(manager.GetLogFileName("/b"), dir_ / "_b.Tuesday.v214.log");
}

}  // namespace
}  // namespace bramble::testing
