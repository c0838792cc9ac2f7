#pragma once
// A tree of sizes for the "Scan Biggest files" page: the size tree of a folder, or its Top 100
// as a root with the biggest files below it. Columns "Name", "Childrens" (the files below a
// folder), "Size" and "Percent" (of the parent's size). While a scan runs the root row shows a
// turning icon, one step per SetBusyFrame.

#include <QAbstractItemModel>
#include <unordered_map>

#include "core/stats/folder_analysis.h"

namespace bramble {

class SizeTreeModel final : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Column { kName = 0, kChildren, kSize, kPercent, kColumnCount };

  explicit SizeTreeModel(QObject* parent = nullptr);

  // Replaces the tree; `root` is the one top row. An empty name and no children: no rows.
  void SetTree(TSizeNode root);
  const TSizeNode& Tree() const { return FRoot; }
  // The turning icon's step, -1 for none.
  void SetBusyFrame(int frame);
  int BusyFrame() const { return FBusyFrame; }
  void ApplyTexts();

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  using QObject::parent;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Place {
    const TSizeNode* parent;
    int row;
  };
  const TSizeNode* Node(const QModelIndex& index) const;
  void IndexPlaces(const TSizeNode& folder);

  TSizeNode FRoot;
  bool FEmpty = true;
  // Where each node sits: Qt asks for a node's parent, which the nodes do not keep.
  std::unordered_map<const TSizeNode*, Place> FPlaces;
  int FBusyFrame = -1;
};

// The Top 100 as a tree: the chosen folder with the size and number of all files found, and the
// biggest files below it by their path relative to it.
TSizeNode TopFilesTree(const std::string& root, const TTopFiles& top);

}  // namespace bramble
