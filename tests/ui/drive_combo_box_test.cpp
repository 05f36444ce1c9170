/*
 * Checks the text of the drive box's items, the letter it holds and the signals it raises. One
 * table supplies both the drives and the expected texts, in letter order, so a row's position is
 * also its item index. A setting from code raises Change without Click; a user's pick raises Click
 * while the old letter is still held, then Change with the new one. The pick tests log both
 * signals in one list, because separate spies could not show their order.
 */
#include "ui/controls/drive_combo_box.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "support/temp_tree.h"
#include "ui/controls/platform_error.h"

namespace {

using platform::DriveType;

struct DriveCase {
  char letter;
  DriveType type;
  std::string label;
  std::string networkName;
  std::string itemText;
};

// Text is lowered, À included. A removable drive shows its letter alone, even with a label; the
// others put the label in brackets, empty ones for e. A known network name replaces the label and
// has no brackets, as n shows.
const std::vector<DriveCase> kDrives = {
    {'a', DriveType::Removable, "FLOPPY", "", "a:"},
    {'c', DriveType::Fixed, "system", "", "c: [system]"},
    {'d', DriveType::CdRom, "CD_Giochi", "", "d: [cd_giochi]"},
    {'e', DriveType::Fixed, "", "", "e: []"},
    {'f', DriveType::RamDisk, "ÀRCHIVIO", "", "f: [àrchivio]"},
    {'m', DriveType::Network, "Rete", "", "m: [rete]"},  // network name unknown
    {'n', DriveType::Network, "ignorata", "\\\\SRV\\Dati", "n: \\\\srv\\dati"},
};

// The drives of the table above, each bound to a directory of one temporary tree.
platform::DriveTable MakeDrives(testsupport::TempTree& tree) {
  std::vector<platform::Drive> drives;
  for (const DriveCase& c : kDrives) {
    // A one-drive table is made just to get a drive bound to its directory. The entry is copied
    // out within this statement, before that temporary table is destroyed.
    platform::Drive drive = *tree.Drives({{c.letter, std::string(1, c.letter)}}).Find(c.letter);
    drive.type = c.type;
    drive.label = c.label;
    drive.networkName = c.networkName;
    drives.push_back(drive);
  }
  return platform::DriveTable(drives);
}

class DriveComboBoxTest : public ::testing::Test {
 protected:
  testsupport::TempTree tree_;
  platform::DriveTable drives_ = MakeDrives(tree_);
  ui::DriveComboBox box_{drives_};
  // The spies are declared after the box, so they attach to a finished object and record nothing
  // from its construction.
  QSignalSpy changes_{&box_, &ui::DriveComboBox::Change};
  QSignalSpy clicks_{&box_, &ui::DriveComboBox::Click};
};

TEST_F(DriveComboBoxTest, ListsOneItemPerDriveInLetterOrderWithItsText) {
  ASSERT_EQ(box_.ItemCount(), static_cast<int>(kDrives.size()));
  for (std::size_t k = 0; k < kDrives.size(); ++k) {
    EXPECT_EQ(box_.ItemText(static_cast<int>(k)), kDrives[k].itemText);
    EXPECT_EQ(box_.itemText(static_cast<int>(k)).toStdString(), kDrives[k].itemText);
  }
}

TEST_F(DriveComboBoxTest, StartsOnDriveC) {
  EXPECT_EQ(box_.Drive(), 'c');
  // Drive a comes first in the table, so c has index 1.
  EXPECT_EQ(box_.SelectedIndex(), 1);
}

TEST_F(DriveComboBoxTest, SettingTheLetterItHoldsDoesNothing) {
  box_.SetDrive('c');
  box_.SetDrive('C');
  EXPECT_EQ(changes_.count(), 0);
  EXPECT_EQ(box_.SelectedIndex(), 1);
}

TEST_F(DriveComboBoxTest, SettingAnotherLetterSelectsItsItemInLowerCase) {
  box_.SetDrive('N');
  EXPECT_EQ(box_.Drive(), 'n');
  EXPECT_EQ(box_.SelectedIndex(), 6);
  EXPECT_EQ(changes_.count(), 1);
  EXPECT_EQ(clicks_.count(), 0);
}

TEST_F(DriveComboBoxTest, MissingLetterKeepsTheSelectionAndStillRaisesChange) {
  // Selects index 3, the item that must stay selected when z, which has no item, becomes the held
  // letter. Each of the two settings raises one Change.
  box_.SetDrive('e');
  box_.SetDrive('Z');
  EXPECT_EQ(box_.Drive(), 'z');
  EXPECT_EQ(box_.SelectedIndex(), 3);
  EXPECT_EQ(changes_.count(), 2);
  box_.SetDrive('z');  // held already, with an item selected
  EXPECT_EQ(changes_.count(), 2);
}

TEST(DriveComboBoxEmptyTest, WithoutASelectedItemEverySettingRaisesChange) {
  platform::DriveTable none;
  ui::DriveComboBox box(none);
  QSignalSpy changes(&box, &ui::DriveComboBox::Change);
  EXPECT_EQ(box.SelectedIndex(), -1);
  box.SetDrive('c');
  // Repeating the held letter is ignored only while an item is selected. Here the index stays -1,
  // so the second call raises Change again.
  box.SetDrive('c');
  EXPECT_EQ(changes.count(), 2);
  EXPECT_EQ(box.Drive(), 'c');
}

class DriveComboBoxPickTest : public DriveComboBoxTest {
 protected:
  // Records what the handlers see, in order: the event and the letter the box holds then.
  void SetUp() override {
    box_.show();
    // The letter is read at the moment of the signal, which is how "click c" proves that Click
    // precedes the change of letter.
    QObject::connect(&box_, &ui::DriveComboBox::Click,
                     [this] { events_.push_back(std::string("click ") + box_.Drive()); });
    QObject::connect(&box_, &ui::DriveComboBox::Change,
                     [this] { events_.push_back(std::string("change ") + box_.Drive()); });
  }

  // Opens the list, moves to the item and takes it with Return, as a user does.
  void PickFromList(int index) {
    box_.showPopup();
    QAbstractItemView* list = box_.view();
    list->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list, Qt::Key_Return);
  }

  std::vector<std::string> events_;
};

TEST_F(DriveComboBoxPickTest, PickOfAnotherDriveRaisesClickThenChangeTwice) {
  PickFromList(3);
  // The picked letter is already held at the first Change, and a second follows. Picking the held
  // drive gives only one, as the next test shows.
  EXPECT_EQ(events_, (std::vector<std::string>{"click c", "change e", "change e"}));
  EXPECT_EQ(box_.SelectedIndex(), 3);
}

TEST_F(DriveComboBoxPickTest, PickOfTheHeldDriveRaisesClickThenChangeOnce) {
  PickFromList(1);
  EXPECT_EQ(events_, (std::vector<std::string>{"click c", "change c"}));
}

TEST_F(DriveComboBoxPickTest, KeyboardStepOnTheClosedBoxIsAPick) {
  QTest::keyClick(&box_, Qt::Key_Down);
  EXPECT_EQ(events_, (std::vector<std::string>{"click c", "change d", "change d"}));
}

TEST_F(DriveComboBoxPickTest, ErrorOfAHandlerEndsThePickAndIsReported) {
  QSignalSpy errors(&box_, &ui::DriveComboBox::Error);
  // Connected after the logging handler of SetUp, so it runs second: "change e" is recorded before
  // the throw, and the second Change of a normal pick never comes.
  QObject::connect(&box_, &ui::DriveComboBox::Change,
                   [] { throw ui::PlatformError("I/O error 2"); });
  PickFromList(3);
  EXPECT_EQ(events_, (std::vector<std::string>{"click c", "change e"}));
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.at(0).at(0).toString(), "I/O error 2");
  EXPECT_EQ(box_.Drive(), 'e');  // the box keeps showing the picked drive
}

TEST_F(DriveComboBoxTest, FontColourAndStyle) {
  box_.SetFontColour(QColor(255, 0, 0));
  box_.SetBold(true);
  EXPECT_EQ(box_.FontColour(), QColor(255, 0, 0));
  EXPECT_TRUE(box_.Bold());
  box_.SetBold(false);
  EXPECT_FALSE(box_.Bold());
}

}  // namespace
