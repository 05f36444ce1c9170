/*
 * Shows one drive as a tree whose levels are read from disk when first needed, and keeps the drive
 * letter and current directory in step with the selected node. SetDrive and SetDirectory validate
 * first, then change the state, update the view and emit Change last, so handlers see the new
 * directory. A click or key that moves the selection goes through Pick to the same SetDirectory.
 * The showing_ flag marks selection changes made by the tree itself, which would otherwise come
 * back as picks.
 */
#include "ui/controls/directory_outline.h"

#include <QScopedValueRollback>
#include <QStyle>
#include <QStyledItemDelegate>
#include <cctype>
#include <cerrno>
#include <exception>

#include "ui/controls/directory_path.h"
#include "ui/controls/platform_error.h"

namespace ui {
namespace {

constexpr int kRowHeight = 13;
constexpr int kPathRole = Qt::UserRole;      // the node's full path, exact bytes
constexpr int kReadRole = Qt::UserRole + 1;  // whether its children have been read

// Gives rows the same height whatever the font or icon, in line with the uniform row heights the
// tree is set to.
class FixedRowHeight : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(kRowHeight);
    return size;
  }
};

// The system's error number as the platform shows it, then what could not be found, so the user
// can see which directory (or which missing drive) is meant.
[[noreturn]] void ThrowIoError(int number, const std::string& detail) {
  throw PlatformError("I/O error " + std::to_string(number) + "\n" + detail);
}

std::string PathOf(const QTreeWidgetItem* node) {
  return node->data(0, kPathRole).toByteArray().toStdString();
}

// Throws unless fullPath is a directory the tree can show.
void RequireListedDirectory(const platform::DriveTable& drives, const std::string& fullPath) {
  // Reads the first character as the drive letter, so fullPath must already be in the full form
  // "d:\...".
  if (drives.Find(fullPath[0]) == nullptr) {
    ThrowIoError(ENODEV, "Drive " + fullPath.substr(0, 2) +
                             " stands for no directory: neither [Drives] of the settings file "
                             "nor a mounted volume gives it one.");
  }
  // A search that finds nothing is all the platform reports: the directory does not exist.
  if (!IsListedDirectory(drives, fullPath)) {
    ThrowIoError(ENOENT, "Directory not found: " + fullPath + " (" +
                             drives.ToNative(fullPath).value_or("?") + ")");
  }
}

}  // namespace

DirectoryOutline::DirectoryOutline(const platform::DriveTable& drives, QWidget* parent)
    : QTreeWidget(parent), drives_(drives) {
  setColumnCount(1);
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setIconSize(QSize(kRowHeight - 1, kRowHeight - 1));
  setItemDelegate(new FixedRowHeight(this));
  // Nodes are read on first expansion only; a level already read is not refreshed by closing and
  // opening it.
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
    if (!node->data(0, kReadRole).toBool()) ReadChildren(node);
  });
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
            if (!showing_ && current != nullptr) Pick(current);
          });
}

// The root is checked before any member changes, so a throw leaves drive, directory and view as
// they were.
void DirectoryOutline::SetDrive(char letter) {
  const char lower = platform::LowerDriveLetter(letter);
  if (drive_ != '\0' && lower == drive_) return;
  std::string root{lower, ':', '\\'};
  RequireListedDirectory(drives_, root);
  drive_ = lower;
  directory_ = root;
  Rebuild();
  emit Change();
}

void DirectoryOutline::SetDirectory(const std::string& path) {
  std::optional<std::string> full = FullDirectoryPath(path, directory_);
  if (!full) ThrowIoError(ENOENT, "Not a directory name: " + path);
  if (*full == directory_) return;
  RequireListedDirectory(drives_, *full);
  if ((*full)[0] != drive_) {
    SetDrive((*full)[0]);  // another drive: the tree ends at its root
    return;
  }
  directory_ = *full;
  ShowCurrent();
  emit Change();
}

// Expects directory_ to be a drive root, since it becomes the single top-level node, from which
// NodeOf walks down.
void DirectoryOutline::Rebuild() {
  QScopedValueRollback<bool> guard(showing_, true);
  clear();
  auto* root = new QTreeWidgetItem(QStringList{QString::fromStdString(directory_)});
  root->setData(0, kPathRole, QByteArray::fromStdString(directory_));
  root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
  addTopLevelItem(root);
  // Reading before expanding sets kReadRole, so the itemExpanded handler does not read the root a
  // second time.
  ReadChildren(root);
  root->setExpanded(true);
  setCurrentItem(root);
}

void DirectoryOutline::ReadChildren(QTreeWidgetItem* node) {
  // The rollback restores the value it found, so a call nested in Rebuild or ShowCurrent leaves
  // the flag true for the rest of the caller's work.
  QScopedValueRollback<bool> guard(showing_, true);
  // Deletes the whole subtree, so item pointers below node are invalid after this call.
  qDeleteAll(node->takeChildren());
  const std::string dir = PathOf(node);
  const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
  for (const std::string& name : ListedSubdirectories(drives_, dir)) {
    auto* child = new QTreeWidgetItem(QStringList{QString::fromStdString(name)});
    child->setData(0, kPathRole, QByteArray::fromStdString(SubdirectoryPath(dir, name)));
    child->setIcon(0, folder);
    // Whether it has subdirectories is known once it is opened.
    child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    node->addChild(child);
  }
  node->setData(0, kReadRole, true);
  // Drops the expand arrow, shown until now on trust, if the node turned out to have no children.
  node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QTreeWidgetItem* DirectoryOutline::NodeOf(const std::string& directory) {
  QTreeWidgetItem* node = topLevelItem(0);
  if (node == nullptr) return nullptr;
  std::string path = PathOf(node);
  std::size_t start = path.size();
  while (start < directory.size()) {
    std::size_t end = directory.find('\\', start);
    if (end == std::string::npos) end = directory.size();
    path = SubdirectoryPath(path, directory.substr(start, end - start));
    start = end + 1;
    auto childAt = [&]() -> QTreeWidgetItem* {
      for (int k = 0; k < node->childCount(); ++k)
        if (PathOf(node->child(k)) == path) return node->child(k);
      return nullptr;
    };
    if (!node->data(0, kReadRole).toBool()) ReadChildren(node);
    QTreeWidgetItem* child = childAt();
    if (child == nullptr) {
      ReadChildren(node);  // made since the level was read
      child = childAt();
    }
    if (child == nullptr) break;
    node = child;
  }
  return node;
}

void DirectoryOutline::ShowCurrent() {
  QScopedValueRollback<bool> guard(showing_, true);
  QTreeWidgetItem* node = NodeOf(directory_);
  if (node == nullptr) return;
  // Opens the ancestors only; the node itself stays as the user left it.
  for (QTreeWidgetItem* level = node->parent(); level != nullptr; level = level->parent())
    level->setExpanded(true);
  setCurrentItem(node);
  scrollToItem(node);
}

void DirectoryOutline::Pick(QTreeWidgetItem* node) {
  try {
    // PathOf returns a copy, which matters because SetDirectory may read a level again and delete
    // nodes.
    SetDirectory(PathOf(node));
  } catch (const std::exception& error) {
    // Selects the node of directory_ again: the old one if the check failed, the new one if a
    // handler of Change threw after the move.
    ShowCurrent();
    emit Error(QString::fromStdString(error.what()));
  }
}

}  // namespace ui
