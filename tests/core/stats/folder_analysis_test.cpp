/*
 * Checks TFolderAnalysis, which collects file sizes from AnalyseFolder walking a real folder or
 * from direct EnterFolder, File and LeaveFolder calls. Each File call lands in the folder last
 * entered, and LeaveFolder returns to its parent. From what it collects it builds a size tree, a
 * list of the hundred biggest files with paths relative to the root, a pie of those files, and two
 * tab-separated UTF-16 text exports.
 */
#include "core/stats/folder_analysis.h"

#include <gtest/gtest.h>

#include "core/text/codec.h"
#include "support/temp_dir.h"

namespace bramble::testing {
namespace {

TEST(FolderAnalysis, SizeTreeAddsFinishedFoldersToTheirParents) {
  TempDir dir;
  dir.WriteFile("root/a.txt", "123");
  dir.WriteFile("root/sub/b.bin", "12345");
  dir.WriteFile("root/sub/deeper/c", "1");
  dir.WriteFile("root/empty/.keep", "");
  TFolderAnalysis analysis(dir / "root");
  ASSERT_TRUE(AnalyseFolder(analysis));

  const TSizeNode tree = analysis.SizeTree();
  // The size is 3 + 5 + 1 + 0 bytes, and the folder count covers sub, deeper and empty at every
  // depth.
  EXPECT_EQ(tree.Size, 9);
  EXPECT_EQ(tree.FileCount, 4);
  EXPECT_EQ(tree.FolderCount, 3);
  ASSERT_EQ(tree.Children.size(), 3u);  // a.txt, empty, sub
  const TSizeNode& sub = tree.Children[2];
  EXPECT_EQ(sub.Name, "sub");
  EXPECT_EQ(sub.Size, 6);
  EXPECT_EQ(sub.FileCount, 2);
  EXPECT_EQ(sub.FolderCount, 1);

  const TTopFiles top = analysis.TopFiles();
  EXPECT_EQ(top.TotalSize, 9);
  EXPECT_EQ(top.FileCount, 4);
  EXPECT_EQ(top.Files,
            (std::vector<TTopFile>{
                {"sub/b.bin", 5}, {"a.txt", 3}, {"sub/deeper/c", 1}, {"empty/.keep", 0}}));
}

// The hundred-and-first file must push out the smallest of the hundred, even when the hundredth
// file found was a big one.
TEST(FolderAnalysis, TopHundredKeepsTheBiggestFiles) {
  TFolderAnalysis analysis("/r");
  // Sizes 1 to 99 plus big make exactly a hundred, so each later file must compete for a place.
  for (int i = 1; i <= 99; ++i) analysis.File("f" + std::to_string(i), i);
  analysis.File("big", 1000);
  analysis.EnterFolder("sub");
  analysis.File("fifty", 50);  // replaces f1
  analysis.File("two", 2);     // not bigger than the smallest (f2): stays out
  analysis.LeaveFolder();

  const TTopFiles top = analysis.TopFiles();
  ASSERT_EQ(top.Files.size(), 100u);
  EXPECT_EQ(top.Files.front(), (TTopFile{"big", 1000}));
  EXPECT_EQ(top.Files.back(), (TTopFile{"f2", 2}));
  EXPECT_NE(std::find(top.Files.begin(), top.Files.end(), TTopFile{"sub/fifty", 50}),
            top.Files.end());
  EXPECT_TRUE(std::is_sorted(top.Files.begin(), top.Files.end(),
                             [](const TTopFile& a, const TTopFile& b) { return a.Size > b.Size; }));
  // The count and total take in every file, including f1 and two, which are not in the list: 4950
  // + 1000 + 50 + 2.
  EXPECT_EQ(top.FileCount, 102);
  EXPECT_EQ(top.TotalSize, 99 * 100 / 2 + 1000 + 50 + 2);

  const std::vector<TTopSlice> pie = analysis.TopPie();
  ASSERT_EQ(pie.size(), 12u);
  EXPECT_EQ(pie[0], (TTopSlice{"big", 1000}));
  EXPECT_EQ(pie[1], (TTopSlice{"f99", 99}));
  // The top hundred hold 1000 + 50 + (2..99); ten of them are in the pie.
  const std::int64_t hundred = 1000 + 50 + (99 * 100 / 2 - 1);
  const std::int64_t ten = 1000 + (99 + 98 + 97 + 96 + 95 + 94 + 93 + 92 + 91);
  // 1000 + 50 + 4949 = 5999, minus 1855, gives 4144; fifty is smaller than f91 and so falls into
  // the rest.
  EXPECT_EQ(pie[10], (TTopSlice{"Rest files from Top 100", hundred - ten}));
  // These are f1, which was pushed out, and two, which never got in: 6002 - 5999.
  EXPECT_EQ(pie[11], (TTopSlice{"Other files", 1 + 2}));
}

TEST(FolderAnalysis, TextExports) {
  TFolderAnalysis analysis("/r");
  analysis.File("a", 300);
  analysis.EnterFolder("s\tub");
  analysis.File("b", 100);
  analysis.EnterFolder("none");
  analysis.LeaveFolder();
  analysis.LeaveFolder();

  // Each line gives a file's size, its whole-percent share of the 400 bytes and its path; after
  // conversion the folder's tab comes out as a plain tab.
  EXPECT_EQ(text::Utf16ToUtf8(analysis.Top100Text()),
            "Root Folder: /r\r\n"
            "file\t300\t75%\ta\t\r\n"
            "file\t100\t25%\ts\tub/b\t\r\n");
  EXPECT_NE(analysis.Top100Text().find(u"s\xDC09ub/b"), std::u16string::npos);  // escaped TAB
  // Indentation grows with depth, and folder lines add their own counts. Each percentage is taken
  // of the enclosing folder: b is all 100 bytes of its folder, and none has 0 of them.
  EXPECT_EQ(text::Utf16ToUtf8(analysis.FileListText()),
            "Root Folder: /r\t2 folders, \t2 files\r\n"
            "\tfile\t300\t75%\ta\t\r\n"
            "\tfolder\t100\t25%\ts\tub\t1 folders, \t1 files\r\n"
            "\t\tfile\t100\t100%\tb\t\r\n"
            "\t\tfolder\t0\t0%\tnone\t0 folders, \t0 files\r\n");

  TFolderAnalysis empty("/e");
  empty.File("zero", 0);
  // A total of zero counts as the whole, so a zero-byte file shows 100%.
  EXPECT_EQ(text::Utf16ToUtf8(empty.Top100Text()), "Root Folder: /e\r\nfile\t0\t100%\tzero\t\r\n");
}

TEST(SizePercent, RoundsToWholePercentAndTakesAnEmptyWholeAsAll) {
  struct Case {
    std::int64_t part, whole;
    int percent;
  };
  // Rounding is to the nearest percent: 1 of 200 is 0.5 and rounds up, 1 of 201 is 0.4975 and
  // rounds down, and a part above the whole goes past 100.
  const Case cases[] = {
      {0, 0, 100}, {5, 0, 100},   {0, 10, 0},  {1, 3, 33},  {2, 3, 67}, {1, 200, 1},
      {1, 201, 0}, {10, 10, 100}, {7, 2, 350}, {std::int64_t{1} << 50, std::int64_t{1} << 51, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizePercent(c.part, c.whole), c.percent) << c.part << " of " << c.whole;
  }
}

TEST(FolderAnalysis, AStoppedOrUnreadableWalkReportsFailure) {
  TempDir dir;
  dir.WriteFile("root/a", "1");
  std::atomic<bool> stop{true};
  TFolderAnalysis stopped(dir / "root");
  EXPECT_FALSE(AnalyseFolder(stopped, &stop));
  EXPECT_EQ(stopped.TopFiles().FileCount, 0);

  TFolderAnalysis missing(dir / "missing");
  EXPECT_FALSE(AnalyseFolder(missing));
}

}  // namespace
}  // namespace bramble::testing
