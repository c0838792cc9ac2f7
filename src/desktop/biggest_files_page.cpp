/*
 * Builds the Statistics page that walks one folder at a time on a std::thread. The worker fills a
 * shared TFolderAnalysis while Timer2 reads its Top 100 on the page's thread. When the walk
 * returns, Finish is posted to the main loop; it joins the thread, stops the timer and fills the
 * file list. Each scan gets its own State: stop asks the walk to end, and the destructor clears
 * alive so that a posted Finish never reaches a destroyed page. Busy() stays true from Scan until
 * Finish joins, which gates the buttons and any new scan.
 */
#include "desktop/biggest_files_page.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <filesystem>

#include "core/control/main_loop.h"
#include "core/text/codec.h"
#include "desktop/size_tree_model.h"
#include "desktop/statistic_chart_views.h"
#include "desktop/statistics_print.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"
#include "platform/fs/atomic_file.h"
#include "platform/process/thread_priority.h"

namespace bramble {
namespace {

constexpr int kTimer2Interval = 200;  // ms

QTreeView* NewTree(const char* name, SizeTreeModel* model, QWidget* parent) {
  auto* tree = new QTreeView(parent);
  tree->setObjectName(name);
  tree->setModel(model);
  tree->setUniformRowHeights(true);  // a tree of a whole disk is placed without measuring
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Only the name column stretches; the count, size and percent columns keep the widths that
  // Finish gives them.
  tree->header()->setStretchLastSection(false);
  tree->header()->setSectionResizeMode(SizeTreeModel::kName, QHeaderView::Stretch);
  return tree;
}

}  // namespace

BiggestFilesPage::BiggestFilesPage(ViewContext context, QWidget* parent)
    : QWidget(parent), Context(std::move(context)) {
  // The actions come first because the toolbar built in CreateLayout adds them. ApplyTexts needs
  // both, and UpdateButtons starts with Terminate and every export disabled.
  setObjectName("BiggestFilesPage");
  CreateActions();
  CreateLayout();
  ApplyTexts();
  UpdateButtons();
}

BiggestFilesPage::~BiggestFilesPage() {
  // alive is cleared before the join, so a Finish the worker already posted does nothing when it
  // runs. stop asks the walk to return, so the join need not wait for the whole folder.
  if (FState) {
    FState->alive.store(false);
    FState->stop.store(true);
  }
  if (FWorker.joinable()) FWorker.join();
}

void BiggestFilesPage::CreateActions() {
  // Each action is owned by the page and connected with the page as context, so the connection
  // ends with it.
  auto make = [this](const char* name, auto slot) {
    auto* action = new QAction(this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  FCopyTop = make("ActionStatisticTop100Copy", [this] { CopyTop100(); });
  FSaveTop = make("ActionStatisticTop100Save", [this] { SaveTop100Chosen(); });
  FCopyList = make("ActionStatisticFileListCopy", [this] { CopyFileList(); });
  FCopyListImage = make("ActionStatisticFileListCopyImage", [this] { CopyFileListImage(); });
  FPrintTop = make("ActionStatisticPrintTop100", [this] { Print(true, false); });
  FPrintList = make("ActionStatisticPrintFileList", [this] { Print(false, false); });
  FPreviewTop = make("ActionStatisticPreviewTop100", [this] { Print(true, true); });
  FPreviewList = make("ActionStatisticPreviewFileList", [this] { Print(false, true); });
  // Expand and Collapse act on whichever tab is shown, and UpdateButtons never disables them.
  FExpand = make("ActionStatisticExpandAll", [this] { CurrentTree()->expandAll(); });
  FCollapse = make("ActionStatisticCollapseAll", [this] { CurrentTree()->collapseAll(); });
}

void BiggestFilesPage::CreateLayout() {
  auto* layout = new QVBoxLayout(this);
  auto* choice = new QHBoxLayout;
  FFolderLabel = new QLabel(this);
  FFolder = new QLineEdit(this);
  FFolder->setObjectName("ScanFolderEdit");
  connect(FFolder, &QLineEdit::returnPressed, this, [this] { Scan(); });
  FBrowse = new QPushButton("...", this);
  FBrowse->setObjectName("ScanFolderBrowseButton");
  connect(FBrowse, &QPushButton::clicked, this, [this] { ChooseFolder(); });
  FScan = new QPushButton(this);
  FScan->setObjectName("ScanButton");
  connect(FScan, &QPushButton::clicked, this, [this] { Scan(); });
  FTerminate = new QPushButton(this);
  FTerminate->setObjectName("TerminateButton");
  connect(FTerminate, &QPushButton::clicked, this, [this] { Terminate(); });
  choice->addWidget(FFolderLabel);
  choice->addWidget(FFolder, 1);
  for (QWidget* widget : std::initializer_list<QWidget*>{FBrowse, FScan, FTerminate}) {
    choice->addWidget(widget);
  }
  layout->addLayout(choice);

  auto* tools = new QToolBar(this);
  tools->setObjectName("BiggestFilesToolBar");
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (QAction* action : {FCopyTop, FSaveTop, FCopyList, FCopyListImage}) tools->addAction(action);
  tools->addSeparator();
  for (QAction* action : {FPrintTop, FPreviewTop, FPrintList, FPreviewList}) {
    tools->addAction(action);
  }
  tools->addSeparator();
  tools->addAction(FExpand);
  tools->addAction(FCollapse);
  layout->addWidget(tools);

  FTopModel = new SizeTreeModel(this);
  FListModel = new SizeTreeModel(this);
  FTrees = new QTabWidget(this);
  FTrees->setObjectName("BiggestFilesTrees");

  auto* top_page = new QWidget(FTrees);
  auto* top_layout = new QVBoxLayout(top_page);
  FBiggestLabel = new QLabel(top_page);
  top_layout->addWidget(FBiggestLabel);
  auto* split = new QSplitter(Qt::Horizontal, top_page);
  FTopTree = NewTree("Top100Tree", FTopModel, split);
  FPie = new QChartView(new QChart, split);
  FPie->setObjectName("Top100Pie");
  FPie->setRenderHint(QPainter::Antialiasing);
  FPie->setMinimumWidth(260);
  split->addWidget(FTopTree);
  split->addWidget(FPie);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  top_layout->addWidget(split, 1);
  // Tab order matters: index 0 is the Top 100 and 1 the list, as ApplyTexts and CurrentTree
  // assume.
  FTrees->addTab(top_page, {});

  auto* list_page = new QWidget(FTrees);
  auto* list_layout = new QVBoxLayout(list_page);
  FListTree = NewTree("FileListTree", FListModel, list_page);
  list_layout->addWidget(FListTree);
  FTrees->addTab(list_page, {});
  layout->addWidget(FTrees, 1);

  FTimer2 = new QTimer(this);
  FTimer2->setObjectName("Timer2");
  FTimer2->setInterval(kTimer2Interval);
  connect(FTimer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
}

void BiggestFilesPage::ApplyTexts() {
  FFolderLabel->setText(UiText("Folder to scan:"));
  FScan->setText(UiText("Scan"));
  FTerminate->setText(UiText("Terminate"));
  FBiggestLabel->setText(UiText("( the most Big size of files )"));
  FTrees->setTabText(0, UiText("Top 100"));
  FTrees->setTabText(1, UiText("List of files"));
  FCopyTop->setText(UiText("Statistics Top 100 - Copy to Clipboard"));
  FSaveTop->setText(UiText("Save..."));
  FCopyList->setText(UiText("List of Files - Copy to Clipboard"));
  FCopyListImage->setText(UiText("List of Files - Copy Image to Clipboard"));
  FPrintTop->setText(UiText("Print Statistic - Top 100"));
  FPrintList->setText(UiText("Print Statistic - List of files"));
  FPreviewTop->setText(UiText("Preview Print Statistic - Top 100"));
  FPreviewList->setText(UiText("Preview Print Statistic - List of files"));
  FExpand->setText(UiText("Expand all"));
  FCollapse->setText(UiText("Collapse all"));
  FTopModel->ApplyTexts();
  FListModel->ApplyTexts();
}

QTreeView* BiggestFilesPage::CurrentTree() const {
  return FTrees->currentIndex() == 0 ? FTopTree : FListTree;
}

void BiggestFilesPage::ChooseFolder() {
  const QString folder =
      QFileDialog::getExistingDirectory(this, UiText("Folder to scan:"), FFolder->text());
  if (!folder.isEmpty()) FFolder->setText(folder);
}

void BiggestFilesPage::Scan() {
  if (Busy()) return;
  std::string root = FFolder->text().trimmed().toStdString();
  while (root.size() > 1 && root.ends_with('/')) root.pop_back();
  // Trailing slashes are dropped but a lone "/" stays, so "/data//" becomes "/data". The
  // error_code form of is_directory reports a failure as false instead of throwing.
  std::error_code error;
  if (root.empty() || !std::filesystem::is_directory(root, error)) {
    if (Context.dialogs) {
      Context.dialogs->Warn(QString::fromStdString(root) + " - " + UiText("Not Exists !!!"));
    }
    return;
  }
  // A fresh analysis and State for each scan: the previous worker, already joined since Busy() was
  // false, shares nothing with this one. FShownFiles -1 is below any file count, so the first
  // RefreshTop builds the tree even for an empty folder.
  FAnalysis = std::make_shared<TFolderAnalysis>(root);
  FState = std::make_shared<State>();
  FShownFiles = -1;
  FListModel->SetTree({});
  RefreshTop();
  FFrame = 0;
  FTopModel->SetBusyFrame(FFrame);
  // The worker holds its own shared_ptr copies, and the posted task keeps its State, so alive can
  // still be read after the page is gone. Finish is posted rather than called because it joins
  // FWorker, and a thread cannot join itself.
  FWorker = std::thread([loop = Context.loop, analysis = FAnalysis, state = FState, this] {
    // A background search: the window and the running jobs come first.
    ApplyThreadScheduling(CurrentThreadId(), ThreadScheduling{false, 19});
    AnalyseFolder(*analysis, &state->stop);
    loop->Post([this, state] {
      if (state->alive.load()) Finish();
    });
    loop->Wake();
  });
  FTimer2->start();
  UpdateButtons();
}

void BiggestFilesPage::Terminate() {
  // Only a request: Busy() stays true until the posted Finish joins the worker, and that Finish
  // also fills the list.
  if (FState) FState->stop.store(true);
}

void BiggestFilesPage::keyPressEvent(QKeyEvent* event) {
  // Escape is taken only during a scan; otherwise it goes on to QWidget for the usual handling.
  if (event->key() == Qt::Key_Escape && Busy()) {
    Terminate();
    return;
  }
  QWidget::keyPressEvent(event);
}

void BiggestFilesPage::Timer2Timer() {
  // Frames run 1..7 and then 0; Finish sets -1, which is outside that cycle.
  FTopModel->SetBusyFrame(++FFrame % 8);
  RefreshTop();
}

void BiggestFilesPage::RefreshTop() {
  if (!FAnalysis) return;
  TTopFiles top = FAnalysis->TopFiles();
  // A tick that found nothing new leaves the tree (and what the user opened in it) alone.
  if (top.FileCount == FShownFiles) return;
  // FileCount is the change test: an equal count skips the rebuild, the expand and the pie.
  FShownFiles = top.FileCount;
  FTopModel->SetTree(TopFilesTree(FAnalysis->Root(), top));
  FTopTree->expandToDepth(0);
  ShowTopPie(*FPie->chart(), FAnalysis->TopPie());
}

void BiggestFilesPage::Finish() {
  // Joining first makes Busy() false before UpdateButtons. The worker has already returned from
  // AnalyseFolder, so the join does not wait on the walk.
  if (FWorker.joinable()) FWorker.join();
  FTimer2->stop();
  FTopModel->SetBusyFrame(-1);
  // A last RefreshTop picks up files found after the final tick. The file list is built only here,
  // from the finished SizeTree.
  RefreshTop();
  FListModel->SetTree(FAnalysis->SizeTree());
  FListTree->expandToDepth(0);
  for (QTreeView* tree : {FTopTree, FListTree}) {
    tree->resizeColumnToContents(SizeTreeModel::kChildren);
    tree->resizeColumnToContents(SizeTreeModel::kSize);
    tree->resizeColumnToContents(SizeTreeModel::kPercent);
  }
  UpdateButtons();
  emit ScanFinished();
}

void BiggestFilesPage::UpdateButtons() {
  const bool busy = Busy();
  // Exports need a finished analysis; during a scan FAnalysis is set, but busy holds them off.
  const bool found = FAnalysis != nullptr && !busy;
  FScan->setEnabled(!busy);
  FBrowse->setEnabled(!busy);
  FTerminate->setEnabled(busy);
  FCopyTop->setEnabled(found);
  FSaveTop->setEnabled(found);
  FCopyList->setEnabled(found);
  FCopyListImage->setEnabled(found);
  for (QAction* action : {FPrintTop, FPrintList, FPreviewTop, FPreviewList})
    action->setEnabled(found);
}

void BiggestFilesPage::CopyTop100() {
  if (FAnalysis)
    QApplication::clipboard()->setText(QString::fromStdU16String(FAnalysis->Top100Text()));
}

void BiggestFilesPage::CopyFileList() {
  if (FAnalysis)
    QApplication::clipboard()->setText(QString::fromStdU16String(FAnalysis->FileListText()));
}

void BiggestFilesPage::CopyFileListImage() {
  // Grabs the list tree as it renders now; unlike the text exports, it needs no analysis.
  QApplication::clipboard()->setImage(FListTree->grab().toImage());
}

bool BiggestFilesPage::SaveTop100(const QString& path) {
  if (!FAnalysis) return false;
  std::string error;
  // The Top 100 goes out as UTF-16LE bytes with mode 0644; on failure the error text from
  // WriteFileAtomically is shown.
  if (WriteFileAtomically(path.toStdString(), text::Utf16ToLeBytes(FAnalysis->Top100Text()), 0644,
                          &error)) {
    return true;
  }
  if (Context.dialogs) Context.dialogs->Warn(QString::fromStdString(error));
  return false;
}

void BiggestFilesPage::SaveTop100Chosen() {
  const QString path =
      QFileDialog::getSaveFileName(this, UiText("Top 100"), {}, "Text (*.txt);;All files (*)");
  // An empty path means the dialog was cancelled.
  if (!path.isEmpty()) SaveTop100(path);
}

void BiggestFilesPage::Print(bool top100, bool preview) {
  if (!FAnalysis) return;
  const QString title = UiText(top100 ? "Top 100" : "List of files");
  const QString text =
      QString::fromStdU16String(top100 ? FAnalysis->Top100Text() : FAnalysis->FileListText());
  // title and text are captured by value, so the closure owns its copies while a preview opened
  // with open() still needs them after Print returns.
  const PrintPages pages = [title, text](QPrinter& printer) {
    PrintTextTable(title, text, printer);
  };
  if (preview) {
    MakePrintPreview(this, pages)->open();
  } else {
    PrintWithDialog(this, pages);
  }
}

}  // namespace bramble
