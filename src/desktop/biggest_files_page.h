#pragma once
// The "Scan Biggest files" page of the Statistics view: a folder is walked on a background thread
// while Timer2 (every 200 ms) turns the busy icon and brings the Top 100 and its pie up to date;
// the "List of files" tree is filled when the walk ends. "Terminate" or Escape stops the walk.
// Both trees can be copied as text, the list also as a picture, and printed.

#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>

#include "core/stats/folder_analysis.h"
#include "desktop/view_context.h"

class QAction;
class QChartView;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeView;

namespace bramble {

class SizeTreeModel;

class BiggestFilesPage final : public QWidget {
  Q_OBJECT

 public:
  explicit BiggestFilesPage(ViewContext context, QWidget* parent = nullptr);
  ~BiggestFilesPage() override;
  BiggestFilesPage(const BiggestFilesPage&) = delete;
  BiggestFilesPage& operator=(const BiggestFilesPage&) = delete;

  // "Scan": walks the folder in the folder box; a folder that cannot be opened is told to the
  // user and nothing starts.
  void Scan();
  // "Terminate" (and Escape): stops the walk; what was found so far stays.
  void Terminate();
  bool Busy() const { return FWorker.joinable(); }

  // The text exports to the clipboard (UTF-16 text), and the Top 100 into a file (UTF-16 without
  // byte-order mark); false with a warning when the file cannot be written.
  void CopyTop100();
  void CopyFileList();
  void CopyFileListImage();
  bool SaveTop100(const QString& path);

  QLineEdit* FolderEdit() const { return FFolder; }
  SizeTreeModel* Top100Model() const { return FTopModel; }
  SizeTreeModel* FileListModel() const { return FListModel; }
  QTreeView* Top100Tree() const { return FTopTree; }
  QTreeView* FileListTree() const { return FListTree; }
  QChartView* TopPie() const { return FPie; }
  QTabWidget* Trees() const { return FTrees; }
  QTimer* Timer2() const { return FTimer2; }
  // The analysis of the last scan, null before the first.
  const TFolderAnalysis* Analysis() const { return FAnalysis.get(); }

  void ApplyTexts();

 signals:
  // A scan ended, by itself or stopped.
  void ScanFinished();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct State {
    std::atomic<bool> alive{true};
    std::atomic<bool> stop{false};
  };

  void CreateActions();
  void CreateLayout();
  void ChooseFolder();
  QTreeView* CurrentTree() const;
  // Timer2's tick: the next step of the busy icon and the Top 100 as it stands.
  void Timer2Timer();
  void RefreshTop();
  void Finish();
  void UpdateButtons();
  void SaveTop100Chosen();
  void Print(bool top100, bool preview);

  ViewContext Context;
  QLabel* FFolderLabel = nullptr;
  QLineEdit* FFolder = nullptr;
  QPushButton* FBrowse = nullptr;
  QPushButton* FScan = nullptr;
  QPushButton* FTerminate = nullptr;
  QLabel* FBiggestLabel = nullptr;
  QTabWidget* FTrees = nullptr;
  QTreeView* FTopTree = nullptr;
  QTreeView* FListTree = nullptr;
  SizeTreeModel* FTopModel = nullptr;
  SizeTreeModel* FListModel = nullptr;
  QChartView* FPie = nullptr;
  QTimer* FTimer2 = nullptr;
  QAction* FCopyTop = nullptr;
  QAction* FSaveTop = nullptr;
  QAction* FCopyList = nullptr;
  QAction* FCopyListImage = nullptr;
  QAction* FPrintTop = nullptr;
  QAction* FPrintList = nullptr;
  QAction* FPreviewTop = nullptr;
  QAction* FPreviewList = nullptr;
  QAction* FExpand = nullptr;
  QAction* FCollapse = nullptr;
  int FFrame = 0;
  std::int64_t FShownFiles = -1;
  std::shared_ptr<TFolderAnalysis> FAnalysis;
  std::shared_ptr<State> FState;
  std::thread FWorker;
};

}  // namespace bramble
