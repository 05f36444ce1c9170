#pragma once
// The directory tree: the directories of one drive, read lazily through the directory search,
// holding the drive letter and the directory text. Use from the user-interface thread only.
#include <QString>
#include <QTreeWidget>
#include <string>

#include "platform/drives/drive_table.h"

namespace ui {

class DirectoryOutline : public QTreeWidget {
  Q_OBJECT

 public:
  // Starts empty, holding no drive (Drive() is '\0', Directory() is ""), until the first
  // SetDrive or SetDirectory. The table must outlive the tree.
  explicit DirectoryOutline(const platform::DriveTable& drives, QWidget* parent = nullptr);

  char Drive() const { return drive_; }  // lower case
  // "d:\" for a drive root, "d:\usr\progetti" below it; only the letter is lower-cased.
  const std::string& Directory() const { return directory_; }

  // Either case. Nothing when it is the tree's drive already; else moves to that drive's root,
  // rebuilds the view and raises Change. Throws PlatformError "I/O error 19" (ENODEV) for a
  // letter without a drive and "I/O error 2" (ENOENT) for a root that cannot be opened, each
  // followed by a line that names the drive-letter path and its native directory; then nothing
  // changes.
  void SetDrive(char letter);

  // Makes path a full path: "d:\..." as given, "d:" or "d:name" from that drive's root, "\name"
  // from the tree's drive root, "name" from the tree's directory; "." and ".." are resolved and
  // "/" stands for "\". Only the letter is lower-cased and a trailing backslash is cut unless a
  // root. Nothing when that is the current directory. Every level must be a directory the tree
  // lists, else throws PlatformError "I/O error 2" (ENOENT) ("I/O error 19" for a letter
  // without a drive), with the same second line, and nothing changes. A directory on another drive
  // moves the tree to that drive's root as SetDrive does; one on the tree's drive becomes the
  // directory, its node is shown and selected, and Change is raised.
  void SetDirectory(const std::string& path);

 signals:
  void Change();
  // An error thrown while handling a user's pick of a node (the directory vanished, or a handler
  // of Change threw) is reported here instead of being thrown into Qt's event delivery.
  void Error(const QString& text);

 private:
  void Rebuild();
  void ReadChildren(QTreeWidgetItem* node);
  QTreeWidgetItem* NodeOf(const std::string& directory);
  void ShowCurrent();
  void Pick(QTreeWidgetItem* node);

  const platform::DriveTable& drives_;
  char drive_ = '\0';
  std::string directory_;
  bool showing_ = false;  // the tree moves its own selection: no pick
};

}  // namespace ui
