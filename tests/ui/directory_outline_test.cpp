#include "ui/controls/directory_outline.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_tree.h"
#include "ui/controls/platform_error.h"

namespace {

// d: and e: are temporary directories; m: is a drive whose root does not exist.
platform::DriveTable MakeDrives(testsupport::TempTree& tree) {
  // The letter m is added by hand with a path that is never created: the table knows the drive,
  // but opening it gives error 2. A letter absent from the table, such as q, gives error 19
  // instead.
  std::vector<platform::Drive> drives = tree.Drives({{'d', "d"}, {'e', "e"}}).Drives();
  platform::Drive missing;
  missing.letter = 'm';
  missing.root = tree.Native("manca");
  drives.push_back(missing);
  return platform::DriveTable(drives);
}

class DirectoryOutlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Upper and lower case are mixed under d on purpose: a plain byte sort would put Zeta before
    // alba, so the order of the root's children shows whether case is ignored.
    for (const char* dir : {"d/usr/progetti/sorgenti", "d/usr/Alfa", "d/usr/beta",
                            "d/usr/.nascosta", "d/Zeta", "d/alba", "e/dati"})
      tree_.Dir(dir);
    tree_.File("d/usr/leggimi.txt");
    tree_.Symlink("d/usr/collegamento", tree_.Native("d/usr/progetti"));
    // The capital letter also checks that the control holds it as 'd'. This first move happens
    // before a test creates its spy, so it is not counted.
    outline_.SetDrive('D');
    outline_.resize(300, 400);
    outline_.show();
  }

  QTreeWidgetItem* Root() const { return outline_.topLevelItem(0); }

  // Gives the names in display order, so comparing the vector checks the sorting as well as the
  // content.
  static std::vector<std::string> ChildNames(const QTreeWidgetItem* node) {
    std::vector<std::string> names;
    for (int k = 0; k < node->childCount(); ++k)
      names.push_back(node->child(k)->text(0).toStdString());
    return names;
  }

  // Searches only the children already read, and compares case exactly, so that Alfa and alfa can
  // be told apart. A level below the root has to be expanded before its children can be found
  // here.
  static QTreeWidgetItem* Child(QTreeWidgetItem* node, const char* name) {
    for (int k = 0; k < node->childCount(); ++k)
      if (node->child(k)->text(0) == name) return node->child(k);
    return nullptr;
  }

  // Expanding is what reads the level: without it the node has no children to look up or click on.
  QTreeWidgetItem* Usr() {
    QTreeWidgetItem* usr = Child(Root(), "usr");
    outline_.expandItem(usr);
    return usr;
  }

  void ClickOn(QTreeWidgetItem* node) {
    // The item's rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the tree itself. The node must lie in an expanded branch, since a hidden one has no
    // rectangle to click in.
    QTest::mouseClick(outline_.viewport(), Qt::LeftButton, {},
                      outline_.visualItemRect(node).center());
  }

  // Members are built in this order: the table needs the tree's paths and the control needs the
  // table. They are destroyed in reverse, so the directories go last.
  testsupport::TempTree tree_;
  platform::DriveTable drives_ = MakeDrives(tree_);
  ui::DirectoryOutline outline_{drives_};
};

TEST_F(DirectoryOutlineTest, ShowsTheRootAndItsDirectoriesSortedWithoutRegardToCase) {
  EXPECT_EQ(outline_.Drive(), 'd');
  EXPECT_EQ(outline_.Directory(), "d:\\");
  ASSERT_EQ(outline_.topLevelItemCount(), 1);
  EXPECT_EQ(Root()->text(0).toStdString(), "d:\\");
  EXPECT_TRUE(Root()->isExpanded());
  EXPECT_EQ(outline_.currentItem(), Root());
  EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"alba", "usr", "Zeta"}));
  EXPECT_EQ(outline_.visualItemRect(Root()).height(), 13);
}

TEST_F(DirectoryOutlineTest, ReadsChildrenWhenANodeIsExpanded) {
  QTreeWidgetItem* usr = Child(Root(), "usr");
  ASSERT_NE(usr, nullptr);
  // An unread node has no children but still shows the expand sign, as its content is not known
  // yet. Expanding an empty directory such as Alfa takes the sign away.
  EXPECT_EQ(usr->childCount(), 0);
  EXPECT_EQ(usr->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  outline_.expandItem(usr);
  // No dot directory, no file, no symbolic link to a directory.
  EXPECT_EQ(ChildNames(usr), (std::vector<std::string>{"Alfa", "beta", "progetti"}));
  QTreeWidgetItem* alfa = Child(usr, "Alfa");
  outline_.expandItem(alfa);
  EXPECT_EQ(alfa->childCount(), 0);
  EXPECT_EQ(alfa->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

TEST_F(DirectoryOutlineTest, SettingTheDriveItShowsDoesNothing) {
  // The spy is in place before SetDirectory, whose move is the one Change expected; the two
  // SetDrive calls add none and do not send the control back to the root.
  QSignalSpy changes(&outline_, &ui::DirectoryOutline::Change);
  outline_.SetDirectory("d:\\usr");
  outline_.SetDrive('d');
  outline_.SetDrive('D');
  EXPECT_EQ(outline_.Directory(), "d:\\usr");
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(DirectoryOutlineTest, SettingAnotherDriveMovesToItsRoot) {
  outline_.SetDirectory("d:\\usr");
  QSignalSpy changes(&outline_, &ui::DirectoryOutline::Change);
  outline_.SetDrive('E');
  EXPECT_EQ(outline_.Drive(), 'e');
  EXPECT_EQ(outline_.Directory(), "e:\\");
  EXPECT_EQ(Root()->text(0).toStdString(), "e:\\");
  EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"dati"}));
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(DirectoryOutlineTest, DriveThatCannotBeOpenedFailsAndChangesNothing) {
  outline_.SetDirectory("d:\\usr");
  QSignalSpy changes(&outline_, &ui::DirectoryOutline::Change);
  // The error number as the platform gives it, then the drive-letter path and the native
  // directory that could not be found, or why the letter has none.
  const struct {
    char letter;
    std::string message;
  } cases[] = {{'m', "I/O error 2\nDirectory not found: m:\\ (" + tree_.Native("manca") + ")"},
               {'q',
                "I/O error 19\nDrive q: stands for no directory: neither [Drives] of the "
                "settings file nor a mounted volume gives it one."}};
  for (const auto& c : cases) {
    try {
      outline_.SetDrive(c.letter);
      // Reached only when SetDrive did not throw, which would otherwise let the case pass
      // unnoticed.
      ADD_FAILURE() << c.letter << " was opened";
    } catch (const ui::PlatformError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_EQ(outline_.Drive(), 'd');
    EXPECT_EQ(outline_.Directory(), "d:\\usr");
    EXPECT_EQ(Root()->text(0).toStdString(), "d:\\");
    EXPECT_EQ(outline_.currentItem()->text(0).toStdString(), "usr");
  }
  EXPECT_EQ(changes.count(), 0);
}

struct DirectoryCase {
  const char* start;      // directory set before the case
  const char* given;      // text given to SetDirectory
  const char* directory;  // directory text afterwards
  // Change signals raised by the given setting alone, without those of the move to the start
  // directory.
  int changes;
  const char* error;  // "" when the setting succeeds
};

TEST_F(DirectoryOutlineTest, SetDirectory) {
  const DirectoryCase cases[] = {
      {"d:\\", "d:\\usr\\progetti", "d:\\usr\\progetti", 1, ""},
      {"d:\\", "D:\\usr\\progetti\\", "d:\\usr\\progetti", 1, ""},
      {"d:\\usr\\progetti", "d:\\usr\\progetti\\", "d:\\usr\\progetti", 0, ""},
      {"d:\\usr", "d:\\usr\\Alfa", "d:\\usr\\Alfa", 1, ""},  // the case of a level stays
      {"d:\\usr\\progetti", "d:\\", "d:\\", 1, ""},
      {"d:\\usr\\progetti", "d:", "d:\\", 1, ""},
      {"d:\\usr", "progetti\\sorgenti", "d:\\usr\\progetti\\sorgenti", 1, ""},
      {"d:\\usr\\progetti", "..\\beta", "d:\\usr\\beta", 1, ""},
      {"d:\\usr\\progetti", "\\Zeta", "d:\\Zeta", 1, ""},
      {"d:\\usr", "d:/usr//beta/.", "d:\\usr\\beta", 1, ""},
      {"d:\\usr\\progetti", "e:\\dati", "e:\\", 1, ""},  // another drive: its root
      {"d:\\usr", "d:\\usr\\alfa", "d:\\usr", 0, "I/O error 2"},
      {"d:\\usr", "d:\\usr\\manca", "d:\\usr", 0, "I/O error 2"},
      {"d:\\usr", "d:\\usr\\.nascosta", "d:\\usr", 0, "I/O error 2"},
      {"d:\\usr", "d:\\usr\\collegamento", "d:\\usr", 0, "I/O error 2"},
      {"d:\\usr", "d:\\usr\\collegamento\\sorgenti", "d:\\usr", 0, "I/O error 2"},
      {"d:\\usr", "d:\\usr\\leggimi.txt", "d:\\usr", 0, "I/O error 2"},
      {"d:\\usr", "d:\\usr\\A*", "d:\\usr", 0, "I/O error 2"},
      {"d:\\usr", "m:\\", "d:\\usr", 0, "I/O error 2"},
      {"d:\\usr", "q:\\usr", "d:\\usr", 0, "I/O error 19"},
  };
  // A name differing from a directory's only in case names it where case is not told apart.
  const bool caseTold = !tree_.Exists("d/usr/alfa");
  for (const DirectoryCase& c : cases) {
    SCOPED_TRACE(c.given);
    if (!caseTold && std::string(c.given) == "d:\\usr\\alfa") continue;
    outline_.SetDirectory(c.start);
    // Created after the move to the start directory, so that only the setting under test is
    // counted.
    QSignalSpy changes(&outline_, &ui::DirectoryOutline::Change);
    std::string error;
    try {
      outline_.SetDirectory(c.given);
    } catch (const ui::PlatformError& raised) {
      error = raised.what();
    }
    // A successful setting leaves the text empty; find then returns npos and substr yields "",
    // which matches the table's empty error.
    EXPECT_EQ(error.substr(0, error.find('\n')), c.error);  // the detail line is tested above
    EXPECT_EQ(outline_.Directory(), c.directory);
    EXPECT_EQ(outline_.Drive(), c.directory[0]);
    EXPECT_EQ(changes.count(), c.changes);
    outline_.SetDrive('d');
  }
}

TEST_F(DirectoryOutlineTest, SetDirectoryShowsAndSelectsItsNode) {
  outline_.SetDirectory("d:\\usr\\progetti\\sorgenti");
  QTreeWidgetItem* current = outline_.currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->text(0).toStdString(), "sorgenti");
  EXPECT_TRUE(current->parent()->isExpanded());
  EXPECT_TRUE(current->parent()->parent()->isExpanded());
}

TEST_F(DirectoryOutlineTest, SetDirectoryFindsADirectoryMadeAfterItsLevelWasRead) {
  // Reads the level before nuova exists, so its node is missing from the tree and the setting has
  // to look at the disk again.
  Usr();
  tree_.Dir("d/usr/nuova");
  outline_.SetDirectory("d:\\usr\\nuova");
  EXPECT_EQ(outline_.Directory(), "d:\\usr\\nuova");
  EXPECT_EQ(outline_.currentItem()->text(0).toStdString(), "nuova");
}

TEST_F(DirectoryOutlineTest, WithoutADriveAnyDirectoryMovesToItsDriveRoot) {
  ui::DirectoryOutline fresh(drives_);
  QSignalSpy changes(&fresh, &ui::DirectoryOutline::Change);
  EXPECT_EQ(fresh.Drive(), '\0');
  // With no drive set there is nothing to resolve a relative name against. The failed call raises
  // no Change, so the single one counted below belongs to the next setting.
  EXPECT_THROW(fresh.SetDirectory("usr"), ui::PlatformError);
  fresh.SetDirectory("d:\\usr");
  EXPECT_EQ(fresh.Directory(), "d:\\");
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(DirectoryOutlineTest, PickSetsTheDirectoryOnceAndARepeatedPickNothing) {
  QSignalSpy changes(&outline_, &ui::DirectoryOutline::Change);
  // The spy is already watching while usr is expanded here; the count of one after the click shows
  // that expanding alone is no pick.
  QTreeWidgetItem* progetti = Child(Usr(), "progetti");
  ClickOn(progetti);
  EXPECT_EQ(outline_.Directory(), "d:\\usr\\progetti");
  EXPECT_EQ(changes.count(), 1);
  ClickOn(progetti);
  EXPECT_EQ(changes.count(), 1);
  ClickOn(Root());
  EXPECT_EQ(outline_.Directory(), "d:\\");
  EXPECT_EQ(changes.count(), 2);
}

// Where the file system tells case apart (POSIX), a directory differing only in case is another
// one; on Windows it is the same directory.
TEST_F(DirectoryOutlineTest, PickOfASiblingDifferingOnlyInCaseIsAChange) {
  // Set-up made only Alfa, so finding alfa means that the file system folds case and cannot hold
  // both names.
  if (tree_.Exists("d/usr/alfa")) GTEST_SKIP() << "this file system does not tell case apart";
  // Made before usr is first read, so both siblings are among its children when the clicks look
  // for them.
  tree_.Dir("d/usr/alfa");
  outline_.SetDirectory("d:\\usr\\Alfa");
  QSignalSpy changes(&outline_, &ui::DirectoryOutline::Change);
  QTreeWidgetItem* usr = outline_.currentItem()->parent();
  ClickOn(Child(usr, "alfa"));
  EXPECT_EQ(outline_.Directory(), "d:\\usr\\alfa");
  ClickOn(Child(usr, "Alfa"));
  EXPECT_EQ(outline_.Directory(), "d:\\usr\\Alfa");
  EXPECT_EQ(changes.count(), 2);
}

TEST_F(DirectoryOutlineTest, KeyboardMoveIsAPick) {
  QSignalSpy changes(&outline_, &ui::DirectoryOutline::Change);
  outline_.setFocus();
  // The root is the current item at the start, so one step down lands on its first child, alba.
  QTest::keyClick(&outline_, Qt::Key_Down);
  EXPECT_EQ(outline_.Directory(), "d:\\alba");
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(DirectoryOutlineTest, PickOfAVanishedDirectoryIsReportedAndChangesNothing) {
  outline_.SetDirectory("d:\\usr\\beta");
  QTreeWidgetItem* alfa = Child(Usr(), "Alfa");
  // Removed only after its node was read: the tree still shows Alfa, and the click picks a
  // directory that is gone. It has to be empty for this call to succeed.
  std::filesystem::remove(tree_.Native("d/usr/Alfa"));
  QSignalSpy changes(&outline_, &ui::DirectoryOutline::Change);
  QSignalSpy errors(&outline_, &ui::DirectoryOutline::Error);
  ClickOn(alfa);
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.at(0).at(0).toString().toStdString(),
            "I/O error 2\nDirectory not found: d:\\usr\\Alfa (" + tree_.Native("d/usr/Alfa") + ")");
  EXPECT_EQ(outline_.Directory(), "d:\\usr\\beta");
  // The click had moved the selection to Alfa; it must return to the node of the directory still
  // set.
  EXPECT_EQ(outline_.currentItem()->text(0).toStdString(), "beta");
  EXPECT_EQ(changes.count(), 0);
}

}  // namespace
