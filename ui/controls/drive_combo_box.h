#pragma once
// The drive box: one item per drive of the drive table, holding a drive letter in lower case.
// Use from the user-interface thread only.
#include <QColor>
#include <QComboBox>
#include <QString>
#include <string>

#include "platform/drives/drive_table.h"

namespace ui {

// Item text of one drive: "a:" removable; "c: [label]" fixed, CD-ROM and RAM disk ("[]" without
// a label); "n: \\srv\dati" network (listed like a fixed disk when its network name is unknown).
// Label and network name are lower-cased.
std::string DriveItemText(const platform::Drive& drive);

class DriveComboBox : public QComboBox {
  Q_OBJECT

 public:
  // Lists the drives once, from the labels the table holds, so no drive is ever waited on.
  // Starts holding 'c' with its item selected (no item selected when c is not listed).
  explicit DriveComboBox(const platform::DriveTable& drives, QWidget* parent = nullptr);

  int ItemCount() const;
  std::string ItemText(int k) const;  // k from 0
  int SelectedIndex() const;          // -1 when no item is selected
  char Drive() const;                 // lower case

  // Nothing when an item is selected and the box holds that letter already (case ignored).
  // Otherwise keeps the letter in lower case, selects the first item "x:..." of that letter
  // (the selection stays when there is none) and raises Change.
  void SetDrive(char letter);
  // Holds the letter and selects its item without raising anything: a failed pick goes back to
  // the drive the rest of the window still shows.
  void ShowDrive(char letter);

  void SetFontColour(const QColor& colour);
  QColor FontColour() const;
  void SetBold(bool bold);
  bool Bold() const;

 signals:
  // A user's pick raises Click (the box still holds the letter from before the pick), then sets
  // the drive letter to the picked item's first character, then raises Change once more.
  void Click();
  void Change();
  // An error thrown by a handler of Click or Change during a user's pick ends the pick; it is
  // reported here instead of being thrown into Qt's event delivery.
  void Error(const QString& text);
  // Frame a user's pick, so that a listener can take the handlers run inside it as one unit.
  void PickStarted();
  void PickEnded();

 private:
  int IndexOf(char letter) const;  // first item "x:..." of that letter (case ignored), or -1
  void Pick(int index);

  char drive_ = 'c';
};

}  // namespace ui
