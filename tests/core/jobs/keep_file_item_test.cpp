/*
 * Exercises TKeepFileItem, one job's settings: its defaults, the keep-time encoding, which setters
 * notify and when, how pattern lists become regular expressions, what Copy carries over, and how
 * Start, Stop and the scheduler reach the owner. RecordingOwner stands in for the owner and logs
 * each callback a job makes. RunnableItem exposes SetStartedState so a test can put a job into its
 * running state. Keep time is one signed number: positive values count days and negative values
 * count minutes, as both KeepTimeText and KeepDateFromEditor show.
 */
#include "core/jobs/keep_file_item.h"

#include <gtest/gtest.h>

#include "core/jobs/keep_file_item_owner.h"
#include "core/jobs/masks.h"

namespace bramble {
namespace {

// Stands in for the job manager, which is the job's owner: records what the job asks of it.
class RecordingOwner final : public TKeepFileItemOwner {
 public:
  // Each callback appends the job, so tests can count the calls or compare which job made them.
  void GoToStartQueue(TKeepFileItem& item) override { queued.push_back(&item); }
  void ProcessCompleted(TKeepFileItem& item) override { completed.push_back(&item); }
  void RedrawFolderIcon(TKeepFileItem& item) override { redrawn.push_back(&item); }
  std::vector<TKeepFileItem*> queued, completed, redrawn;
};

// A job whose run flag a test can set, as the run control does.
class RunnableItem : public TKeepFileItem {
 public:
  using TKeepFileItem::TKeepFileItem;
  using TKeepFileItem::SetStartedState;
};

TEST(KeepFileItem, FreshJobHasTheDefaults) {
  TKeepFileItem item;
  EXPECT_TRUE(item.Enabled());
  EXPECT_EQ(item.DoIt(), TKeepFileAction::afMove);
  EXPECT_EQ(item.KeepDate(), 0);
  EXPECT_EQ(item.FileDate(), TFileTimeType::ftCreationTime);
  EXPECT_EQ(item.FileMask(), "*.*");
  EXPECT_EQ(item.Destination(), "/Backup_Old_Files");
  EXPECT_TRUE(item.RewriteExists());
  EXPECT_TRUE(item.KeepSubfoldersStructure());
  EXPECT_EQ(item.HelpFileName(), "readme.txt");
  EXPECT_EQ(item.HelpFileText(),
            (std::vector<std::string>{"Where are my old files?",
                                      "Your files were moved to archive folder like the old ones."}));
  // The same -1.0 is what Copy leaves in a copy, rather than the source's value.
  EXPECT_EQ(item.LastFreeDiskAlarm(), -1.0);
  EXPECT_EQ(item.Priority(), TThreadPriority::tpIdle);
  EXPECT_FALSE(item.Started() || item.Selected() || item.ShowIgnore() || item.IgnoreReadOnly() ||
               item.IncludeSubFolders() || item.DeleteEmptyFolders() || item.Ziping() ||
               item.RecreateEmptyFolders() || item.CreateShortcut() ||
               item.DeleteBadShortcut() || item.CreateShortcutForFolder() ||
               item.ChangeShortcutToURL() || item.CreateHelpFile() || item.PurgeIfAllOld() ||
               item.TouchSourceFiles() || item.TouchDestFiles() ||
               item.AddIgnoredFilesToLog() || item.AddIncludedFilesToLog() ||
               item.AddNotIncludedFilesToLog() || item.StartWaiting());
  EXPECT_EQ(item.GetCountInclude() + item.GetCountIgnore() + item.GetCountEmptyFolderIgnore(), 0);
}

TEST(KeepFileItem, KeepTimeTexts) {
  const struct {
    std::int32_t keep_date;
    const char* text;
  } cases[] = {{365, "1 years"}, {730, "2 years"},   {60, "2 month"},      {14, "2 weeks"},
               {10, "10 days"},  {0, "0 years"},     {-120, "2 hours"},    {-90, "90 minutes"},
               {1, "1 days"},    {-60, "1 hours"},   {-1, "1 minutes"},    {420, "14 month"},
               {INT32_MIN, "2147483648 minutes"}};
  for (const auto& c : cases) EXPECT_EQ(KeepTimeText(c.keep_date), c.text) << c.keep_date;
}

TEST(KeepFileItem, EditorUnitsGiveTheStoredKeepTime) {
  // Hours are multiplied by 60 and negated, minutes are negated, and weeks, months and years
  // become 7, 30 and 365 days apiece.
  EXPECT_EQ(KeepDateFromEditor(2, TKeepTimeUnit::kHours), -120);
  EXPECT_EQ(KeepDateFromEditor(3, TKeepTimeUnit::kWeeks), 21);
  EXPECT_EQ(KeepDateFromEditor(1, TKeepTimeUnit::kYears), 365);
  EXPECT_EQ(KeepDateFromEditor(5, TKeepTimeUnit::kMinutes), -5);
  EXPECT_EQ(KeepDateFromEditor(2, TKeepTimeUnit::kMonths), 60);
  EXPECT_EQ(KeepDateFromEditor(9, TKeepTimeUnit::kDays), 9);
}

TEST(KeepFileItem, DeleteAndRecycleBinSwitchZipingOff) {
  const struct {
    TKeepFileAction action;
    bool ziping_after;
  } cases[] = {{TKeepFileAction::afDelete, false},     {TKeepFileAction::afRecycleBin, false},
               {TKeepFileAction::afCopy, true},        {TKeepFileAction::afMakeArchive, true},
               {TKeepFileAction::afReport, true}};
  // A fresh owner per case keeps the redraw count per case; SetZiping and SetDoIt together cause
  // exactly one redraw.
  for (const auto& c : cases) {
    RecordingOwner owner;
    TKeepFileItem item(&owner);
    item.SetZiping(true);
    item.SetDoIt(c.action);
    EXPECT_EQ(item.Ziping(), c.ziping_after) << int(c.action);
    EXPECT_EQ(owner.redrawn.size(), 1u);
  }
}

TEST(KeepFileItem, ShortcutUrlIsStoredWithSlashes) {
  TKeepFileItem item;
  // Backslashes become forward slashes, and the scheme's "://" is left as it is.
  item.SetShortcutURL("ftp://host\\share\\old");
  EXPECT_EQ(item.ShortcutURL(), "ftp://host/share/old");
}

TEST(KeepFileItem, ListsJoinCountAndSummarise) {
  TKeepFileItem item;
  EXPECT_EQ(item.GetIncludeList(), "");
  EXPECT_EQ(ListsSummaryText(item), "Empty");
  item.AddInclude("*.txt");
  item.AddInclude("*.log");
  EXPECT_EQ(item.GetIncludeList(), "*.txt, *.log");
  EXPECT_EQ(item.GetIncludeFile(1), "*.log");
  // An index past the end or a negative one gives an empty string, not an error.
  EXPECT_EQ(item.GetIncludeFile(2), "");
  EXPECT_EQ(item.GetIncludeFile(-1), "");
  EXPECT_EQ(ListsSummaryText(item), "2 files");
  item.AddEmptyFolderIgnore("/srv/keep");
  EXPECT_EQ(ListsSummaryText(item), "2 files & 1 empty folders");
  item.AddIgnore("*/Cache/");
  // The include count comes first, then the ignore count, then the empty-folder count; with no
  // entries at all the text is "Empty".
  EXPECT_EQ(ListsSummaryText(item), "2 files & 1 files & 1 empty folders");

  EXPECT_EQ(item.CountLines(), 1);
  item.SetShowIgnore(true);
  // ShowIgnore adds one line to the job's displayed line count.
  EXPECT_EQ(item.CountLines(), 2);
}

TEST(KeepFileItem, EveryEntryHasItsPatternInOrder) {
  TKeepFileItem item;
  item.AddEmptyFolderIgnore("/srv/keep");
  item.SetIgnoredFileList({"*.tmp", "*/Cache/"});
  item.AddIgnore("file?.txt");
  EXPECT_EQ(item.IgnoredEmptyFoldersList(), std::vector<std::string>{"/srv/keep/"});
  EXPECT_EQ(item.IgnoredEmptyFoldersListRegExp(), std::vector<std::string>{"/srv/keep/"});
  EXPECT_EQ(item.IgnoredFileListRegExp(),
            (std::vector<std::string>{".*[.]tmp", ".*/Cache/", "file.[.]txt"}));
  item.SetIgnoredEmptyFoldersList({"/a", "/b/"});
  // An entry that already ends in a slash is not given a second one.
  EXPECT_EQ(item.IgnoredEmptyFoldersList(), (std::vector<std::string>{"/a/", "/b/"}));
  EXPECT_TRUE(item.Patterns().Match(item.IgnoredFileListRegExp()[1], "/srv/x/Cache/"));
}

TEST(KeepFileItem, ReloadedJobWithoutIncludesIncludesEverything) {
  TKeepFileItem item;
  item.RebuildRegExpLists();
  // Rebuilding with no includes puts back "*.*", whose regex ".*" matches every name.
  EXPECT_EQ(item.IncludeFileList(), std::vector<std::string>{"*.*"});
  EXPECT_EQ(item.IncludeFileListRegExp(), std::vector<std::string>{".*"});
}

TEST(KeepFileItem, SettingsStandStillWhileRunningButEnableAndSelectDoNot) {
  RunnableItem item;
  int changes = 0;
  item.OnItemChanged = [&](TKeepFileItem&) { ++changes; };
  // While started, each settings setter leaves its value alone and sends no notification, but
  // SetSelected still applies and notifies.
  item.SetStartedState(true);
  item.SetStartFolder("/srv/data");
  item.SetKeepDate(30);
  item.SetDoIt(TKeepFileAction::afDelete);
  item.SetShortcutURL("x");
  item.SetHelpFileText({"other"});
  item.SetPriority(TThreadPriority::tpNormal);
  item.AddInclude("*.txt");
  item.SetIgnoredFileList({"*.tmp"});
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(item.StartFolder(), "");
  EXPECT_EQ(item.KeepDate(), 0);
  EXPECT_EQ(item.GetCountInclude() + item.GetCountIgnore(), 0);
  item.SetSelected(true);
  EXPECT_TRUE(item.Selected());
  EXPECT_EQ(changes, 1);
}

TEST(KeepFileItem, AStoringSetterNotifiesOnceAndAnEqualValueNotAtAll) {
  TKeepFileItem item;
  std::vector<TKeepFileItem*> changed;
  item.OnItemChanged = [&](TKeepFileItem& sender) { changed.push_back(&sender); };
  item.SetKeepDate(7);
  item.SetKeepDate(7);
  item.SetStartFolder("/srv/Data");
  item.SetStartFolder("/srv/Data");
  item.SetStartFolder("/srv/data");  // case matters
  item.SetHelpFileText(item.HelpFileText());
  // Only the three real changes notify: 7, "/srv/Data" and the differently cased "/srv/data";
  // repeating the current help text does not.
  EXPECT_EQ(changed, (std::vector<TKeepFileItem*>{&item, &item, &item}));
}

TEST(KeepFileItem, CopyTakesSettingsButNotQueueStateOrDiskAlarm) {
  TKeepFileItem source;
  source.SetStartFolder("/srv/in");
  source.SetDestination("/srv/out");
  source.SetDoIt(TKeepFileAction::afCopy);
  source.SetKeepDate(-90);
  source.AddInclude("*.log");
  source.AddEmptyFolderIgnore("/srv/in/keep");
  source.Description = "logs";
  source.Scheduler().SetMode(TScheduler::kEveryHours);
  source.Scheduler().SetHours(3);
  source.SetStartWaiting(true);
  source.SetNumberStartWaiting(4);
  source.SetLastFreeDiskAlarm(12.5);

  TKeepFileItem copy;
  int changes = 0;
  copy.OnItemChanged = [&](TKeepFileItem&) { ++changes; };
  copy.Copy(source);
  // Copy notifies once for the whole copy, not once per field.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(copy.StartFolder(), "/srv/in");
  EXPECT_EQ(copy.Destination(), "/srv/out");
  EXPECT_EQ(copy.DoIt(), TKeepFileAction::afCopy);
  EXPECT_EQ(copy.KeepDate(), -90);
  EXPECT_EQ(copy.IncludeFileListRegExp(), std::vector<std::string>{".*[.]log"});
  EXPECT_EQ(copy.IgnoredEmptyFoldersList(), std::vector<std::string>{"/srv/in/keep/"});
  EXPECT_EQ(copy.Description, "logs");
  EXPECT_EQ(copy.Scheduler().Mode(), TScheduler::kEveryHours);
  EXPECT_EQ(copy.Scheduler().Hours(), 3);
  // Queue state and the disk alarm are not taken over: the copy keeps the fresh-job values.
  EXPECT_FALSE(copy.StartWaiting());
  EXPECT_EQ(copy.NumberStartWaiting(), 0);
  EXPECT_EQ(copy.LastFreeDiskAlarm(), -1.0);
}

TEST(KeepFileItem, StartGoesThroughTheOwnersQueueOnlyWhenIdleAndEnabled) {
  RecordingOwner owner;
  TKeepFileItem item(&owner);
  item.Start();
  // An idle, enabled job asks the owner to queue it, and its icon is redrawn.
  EXPECT_EQ(owner.queued.size(), 1u);
  EXPECT_EQ(owner.redrawn.size(), 1u);

  item.SetStartWaiting(true);
  // A job already waiting is not queued a second time.
  item.Start();
  EXPECT_EQ(owner.queued.size(), 1u);
  item.Stop();  // a waiting job leaves the queue through the owner
  EXPECT_EQ(owner.completed.size(), 1u);

  item.SetStartWaiting(false);
  item.SetEnabled(false);
  // A disabled job is never queued.
  item.Start();
  EXPECT_EQ(owner.queued.size(), 1u);
}

TEST(KeepFileItem, TheScheduleStartsTheJob) {
  RecordingOwner owner;
  TKeepFileItem item(&owner);
  ASSERT_TRUE(item.Scheduler().OnTimer());
  // The job installs the scheduler's timer callback, and firing it queues the job through the
  // owner as Start would.
  item.Scheduler().OnTimer()(item.Scheduler());
  EXPECT_EQ(owner.queued, std::vector<TKeepFileItem*>{&item});
}

}  // namespace
}  // namespace bramble
