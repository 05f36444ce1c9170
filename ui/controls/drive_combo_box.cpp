/*
 * Fills the box with one text per drive and holds a letter beside the box's own selection; the two
 * can differ, as a letter without an item is still held. Lookup by letter reads the stored item
 * texts, so it relies on their "x:" start. Selecting an item from code does not raise activated,
 * so only a user's pick reaches Pick, which goes on to SetDrive.
 */
#include "ui/controls/drive_combo_box.h"

#include <QFont>
#include <QPalette>
#include <exception>

#include "ui/controls/fixed_colours.h"

namespace ui {
namespace {

constexpr int kTextRole = Qt::UserRole;  // the item text's exact bytes

// As file names are lower-cased: every letter, not only ASCII.
std::string Lower(const std::string& text) {
  return QString::fromStdString(text).toLower().toStdString();
}

}  // namespace

std::string DriveItemText(const platform::Drive& drive) {
  std::string letter{platform::LowerDriveLetter(drive.letter), ':'};
  if (drive.type == platform::DriveType::Removable) return letter;
  // A network drive without a name falls through to the bracket form, where drive D labelled DATI
  // gives "d: [dati]".
  if (drive.type == platform::DriveType::Network && !drive.networkName.empty())
    return letter + ' ' + Lower(drive.networkName);
  return letter + " [" + Lower(drive.label) + ']';
}

DriveComboBox::DriveComboBox(const platform::DriveTable& drives, QWidget* parent)
    : QComboBox(parent) {
  for (const platform::Drive& drive : drives.Drives()) {
    std::string text = DriveItemText(drive);
    // The second argument is stored under Qt::UserRole, where ItemText reads it back through
    // kTextRole.
    addItem(QString::fromStdString(text), QByteArray::fromStdString(text));
  }
  setCurrentIndex(IndexOf(drive_));
  connect(this, &QComboBox::activated, this, &DriveComboBox::Pick);
}

int DriveComboBox::ItemCount() const { return count(); }

std::string DriveComboBox::ItemText(int k) const {
  return itemData(k, kTextRole).toByteArray().toStdString();
}

int DriveComboBox::SelectedIndex() const { return currentIndex(); }

char DriveComboBox::Drive() const { return drive_; }

void DriveComboBox::SetDrive(char letter) {
  char lower = platform::LowerDriveLetter(letter);
  // With no item selected, even the held letter goes on and raises Change.
  if (SelectedIndex() >= 0 && lower == drive_) return;
  drive_ = lower;
  if (int index = IndexOf(lower); index >= 0) setCurrentIndex(index);
  emit Change();
}

void DriveComboBox::ShowDrive(char letter) {
  drive_ = platform::LowerDriveLetter(letter);
  if (int index = IndexOf(drive_); index >= 0) setCurrentIndex(index);
}

int DriveComboBox::IndexOf(char letter) const {
  const char lower = platform::LowerDriveLetter(letter);
  for (int k = 0; k < ItemCount(); ++k) {
    const std::string text = ItemText(k);
    if (text.size() >= 2 && platform::LowerDriveLetter(text[0]) == lower && text[1] == ':') {
      return k;
    }
  }
  return -1;
}

void DriveComboBox::SetFontColour(const QColor& colour) {
  // The marking colours were chosen for the classic white box; the box takes it along, also
  // while disabled, where the theme's greyed arrow and frame show that it takes no pick.
  SetFixedColours(this, colour, ClassicWindowColour());
  // Taken after SetFixedColours so that its roles are kept; the button roles, one of which
  // FontColour reads, are added here.
  QPalette colours = palette();
  colours.setColor(QPalette::ButtonText, colour);
  colours.setColor(QPalette::Button, ClassicWindowColour());
  setPalette(colours);
}

QColor DriveComboBox::FontColour() const { return palette().color(QPalette::ButtonText); }

void DriveComboBox::SetBold(bool bold) {
  QFont style = font();
  style.setBold(bold);
  setFont(style);
}

bool DriveComboBox::Bold() const { return font().bold(); }

void DriveComboBox::Pick(int index) {
  emit PickStarted();
  try {
    emit Click();
    // SetDrive compares with the held letter, not the selection Qt has already moved: if Click's
    // handlers leave it alone, going from c to d raises Change twice, picking c again once.
    SetDrive(ItemText(index)[0]);
    emit Change();
  } catch (const std::exception& error) {
    emit Error(QString::fromStdString(error.what()));
  }
  emit PickEnded();
}

}  // namespace ui
