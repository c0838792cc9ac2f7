/*
 * Exposes a TSizeNode tree to Qt views as a four-column model, and each index's internal pointer
 * is the node itself. Nodes keep no link upward, so SetTree builds a map from every node's address
 * to its parent and row, and parent() and data() look nodes up in it. Both the map and the indexes
 * point into FRoot, so they hold only until the next SetTree.
 */
#include "desktop/size_tree_model.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "core/logs/size_text.h"
#include "desktop/ui_text.h"

namespace bramble {
namespace {

constexpr int kIconSize = 16;
constexpr int kBusySteps = 8;

// The picture is loaded once. Frame 10 is drawn rotated by 45 × (10 % 8) = 90 degrees, so frames 8
// apart look the same.
QIcon BusyIcon(int frame) {
  // One picture turned by an eighth of a circle per step.
  static const QPixmap picture = QIcon(":/icons/scan_busy.svg").pixmap(kIconSize, kIconSize);
  QPixmap turned(picture.size());
  turned.fill(Qt::transparent);
  QPainter painter(&turned);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Moving the origin to the centre and back around the rotation turns the picture in place rather
  // than about its corner.
  painter.translate(turned.width() / 2.0, turned.height() / 2.0);
  painter.rotate(45.0 * (frame % kBusySteps));
  painter.translate(-turned.width() / 2.0, -turned.height() / 2.0);
  painter.drawPixmap(0, 0, picture);
  return QIcon(turned);
}

}  // namespace

SizeTreeModel::SizeTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void SizeTreeModel::SetTree(TSizeNode root) {
  beginResetModel();
  FRoot = std::move(root);
  FEmpty = FRoot.Name.empty() && FRoot.Children.empty();
  FPlaces.clear();
  // The map is rebuilt after the move because it is keyed on addresses inside FRoot. The root is
  // entered with no parent and row 0.
  FPlaces.emplace(&FRoot, Place{nullptr, 0});
  IndexPlaces(FRoot);
  endResetModel();
}

void SizeTreeModel::IndexPlaces(const TSizeNode& folder) {
  for (std::size_t i = 0; i < folder.Children.size(); ++i) {
    FPlaces.emplace(&folder.Children[i], Place{&folder, static_cast<int>(i)});
    // Only folders are walked further, so every node below the root is entered once with its
    // parent and position.
    if (folder.Children[i].IsFolder) IndexPlaces(folder.Children[i]);
  }
}

void SizeTreeModel::SetBusyFrame(int frame) {
  if (frame == FBusyFrame) return;
  FBusyFrame = frame;
  // Only the root's name cell can show the turning icon, so only that cell is refreshed. An empty
  // tree has no row to refresh.
  if (!FEmpty) emit dataChanged(index(0, kName), index(0, kName), {Qt::DecorationRole});
}

void SizeTreeModel::ApplyTexts() {
  emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

const TSizeNode* SizeTreeModel::Node(const QModelIndex& index) const {
  return index.isValid() ? static_cast<const TSizeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex SizeTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= kColumnCount) return {};
  if (!parent.isValid()) {
    return row == 0 && !FEmpty ? createIndex(0, column, const_cast<TSizeNode*>(&FRoot))
                               : QModelIndex();
  }
  const TSizeNode* folder = Node(parent);
  if (!folder || static_cast<std::size_t>(row) >= folder->Children.size()) return {};
  return createIndex(row, column,
                     const_cast<TSizeNode*>(&folder->Children[static_cast<std::size_t>(row)]));
}

QModelIndex SizeTreeModel::parent(const QModelIndex& child) const {
  const TSizeNode* node = Node(child);
  if (!node) return {};
  const auto it = FPlaces.find(node);
  if (it == FPlaces.end() || !it->second.parent) return {};
  const TSizeNode* folder = it->second.parent;
  // The parent's own row is read from its map entry, and the parent index is made in column 0.
  return createIndex(FPlaces.at(folder).row, 0, const_cast<TSizeNode*>(folder));
}

int SizeTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return FEmpty ? 0 : 1;
  if (parent.column() != 0) return 0;
  const TSizeNode* node = Node(parent);
  return node ? static_cast<int>(node->Children.size()) : 0;
}

int SizeTreeModel::columnCount(const QModelIndex&) const {
  return kColumnCount;
}

QVariant SizeTreeModel::data(const QModelIndex& index, int role) const {
  const TSizeNode* node = Node(index);
  if (!node) return {};
  const auto place = FPlaces.find(node);
  const TSizeNode* folder = place == FPlaces.end() ? nullptr : place->second.parent;
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case kName:
        return QString::fromStdString(node->Name);
      case kChildren:
        return node->IsFolder ? QVariant(QString::number(node->FileCount)) : QVariant();
      case kSize:
        return QString::fromStdString(SizeToText(node->Size));
      case kPercent:
        // The percentage is of the parent folder's size. The root has no parent, so it is measured
        // against itself.
        return QString::number(SizePercent(node->Size, folder ? folder->Size : node->Size)) + "%";
      default:
        return {};
    }
  }
  if (role == Qt::ToolTipRole && index.column() == kSize) return QString::number(node->Size);
  if (role == Qt::TextAlignmentRole && index.column() != kName) {
    return QVariant(static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));
  }
  if (role == Qt::DecorationRole && index.column() == kName) {
    // The turning icon appears only on the row with no parent in the map, which is the root, and
    // only while the frame is not negative.
    if (!folder && FBusyFrame >= 0) return BusyIcon(FBusyFrame);
    return QApplication::style()->standardIcon(node->IsFolder ? QStyle::SP_DirIcon
                                                              : QStyle::SP_FileIcon);
  }
  return {};
}

QVariant SizeTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kName:
      return UiText("Name");
    case kChildren:
      return UiText("Childrens");
    case kSize:
      return UiText("Size");
    case kPercent:
      return UiText("Percent");
    default:
      return {};
  }
}

TSizeNode TopFilesTree(const std::string& root, const TTopFiles& top) {
  // The root takes the total size and count of all files found. Each listed file becomes a
  // non-folder leaf named by its relative path, with a file count of 0.
  TSizeNode tree{root, true, top.TotalSize, top.FileCount, 0, {}};
  tree.Children.reserve(top.Files.size());
  for (const TTopFile& file : top.Files) {
    tree.Children.push_back({file.RelativeName, false, file.Size, 0, 0, {}});
  }
  return tree;
}

}  // namespace bramble
