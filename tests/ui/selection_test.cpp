// Choosing the source directory and the target drive in the window, and the automatic choice of
// the target drive by volume label.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ui/controls/directory_outline.h"
#include "ui/controls/drive_combo_box.h"
#include "window_fixture.h"

namespace {

using platform::Drive;
using platform::DriveType;
using windowtest::WindowFixture;

// Runs the real window against temporary directories that stand in for drives, and checks how a
// pick in the source box moves and marks the target. Each test first calls Open, which builds the
// directories, the settings and the drive table, and only then takes the form. Pick plays the
// user, after which the tests read the edit fields, the tips text, the colours and the fonts. With
// ShowAutoTRG=1 the source's label is looked for in the target box's items; with 0 the target is
// left alone.
const char kStartSettings[] = "SrcPath=d:\\usr\\\nTrgDrive=g\nShowTips=0\nShowAutoTRG=1\n";

// Form dereferences window_, which is null until Open has run. A second Open replaces the whole
// fixture, so a reference taken from Form before it dangles; the test that loops over cases takes
// a new one each time round.
class SelectionTest : public ::testing::Test {
 protected:
  // Drives with labels; every root exists unless named in missing.
  void Open(std::vector<Drive> drives, const std::string& settings = kStartSettings) {
    window_ = std::make_unique<WindowFixture>(settings);
    for (Drive& drive : drives) {
      // An empty root means a drive that is listed but cannot be opened: no directory is made
      // here, and the loop below gives it a path that does not exist.
      if (drive.root.empty()) continue;
      window_->tree.Dir(drive.root);
      drive.root = window_->tree.Native(drive.root);
    }
    for (Drive& drive : drives) {
      if (drive.root.empty()) drive.root = window_->tree.Native("missing");
    }
    window_->tree.Dir("d/usr");
    window_->Open(platform::DriveTable(std::move(drives)));
  }

  // A user's pick of item k in a drive box.
  static void Pick(ui::DriveComboBox* box, int k) {
    // Setting the index from code does not emit activated, which Qt keeps for the user's own
    // choice, so the signal is sent by hand. The index goes first so that a handler finds the new
    // item already current.
    box->setCurrentIndex(k);
    emit box->activated(k);
  }
  // Item texts begin with the drive letter, as in "c: [system]", so the first character is enough.
  // A letter that is not in the box gives -1.
  static int ItemOf(const ui::DriveComboBox* box, char letter) {
    for (int k = 0; k < box->ItemCount(); ++k) {
      if (box->ItemText(k)[0] == letter) return k;
    }
    return -1;
  }
  // Reads the Disabled colour group, so a colour set for the Active group alone would not be seen
  // here.
  static QColor EditTrgColour(const TForm1& form) {
    return form.EditTrg->palette().color(QPalette::Disabled, QPalette::Base);
  }

  TForm1& Form() { return *window_->form; }
  std::unique_ptr<WindowFixture> window_;
};

// The root is a name relative to the temporary tree, which Open turns into a native path.
Drive Fixed(char letter, const std::string& root, const std::string& label) {
  return Drive{letter, root, DriveType::Fixed, label, ""};
}

TEST_F(SelectionTest, EveryMatchingItemIsAppliedAndTheLastOneStays) {
  Open({Fixed('c', "c", "system"), Fixed('d', "d", "dati"), Fixed('e', "e", "dati2"),
        Fixed('f', "f", "dati"), Fixed('g', "g", "altro"), Fixed('h', "h", "dati")});
  TForm1& form = Form();
  // The stored source already has the box on d:, so moving to c: first makes the next pick a real
  // change of drive.
  Pick(form.DriveComboBoxSRC, ItemOf(form.DriveComboBoxSRC, 'c'));
  Pick(form.DriveComboBoxSRC, ItemOf(form.DriveComboBoxSRC, 'd'));
  // The label "dati" is on both f: and h:, and h: comes later in the list, so it is the one left
  // selected.
  EXPECT_EQ(form.DriveComboBoxTRG->Drive(), 'h');
  EXPECT_EQ(form.EditTrg->text(), QStringLiteral("h"));
  EXPECT_EQ(form.Tips->toPlainText(),
            QStringLiteral("ATTENZIONE: selezionato disco destinazione  h: [dati]"));
  EXPECT_EQ(EditTrgColour(form), QColor(Qt::yellow));
  EXPECT_TRUE(form.EditTrg->font().bold());
  EXPECT_EQ(form.DriveComboBoxTRG->FontColour(), QColor(Qt::red));
  EXPECT_TRUE(form.DriveComboBoxTRG->Bold());
  EXPECT_EQ(form.EditSrc->text(), QStringLiteral("d:\\"));

  // A manual pick afterwards changes the target letter; the marking stays.
  Pick(form.DriveComboBoxTRG, ItemOf(form.DriveComboBoxTRG, 'g'));
  EXPECT_EQ(form.EditTrg->text(), QStringLiteral("g"));
  EXPECT_EQ(EditTrgColour(form), QColor(Qt::yellow));
  EXPECT_EQ(form.DriveComboBoxTRG->FontColour(), QColor(Qt::red));
}

TEST_F(SelectionTest, LabelsThatMatchNothingOnlyResetTheMarking) {
  // An empty string occurs in every text, so a plain search for an empty label would hit all the
  // items; the second case pins that it counts as no match. In the third, g: and h: do carry
  // "dati", but the source item shows no label to look for.
  struct Case {
    std::string sourceLabel;
    DriveType type;
  };
  // A unique label, an empty label, and a removable drive, whose item has no label at all.
  for (const Case& c : {Case{"unico", DriveType::Fixed}, Case{"", DriveType::Fixed},
                        Case{"dati", DriveType::Removable}}) {
    Open({Fixed('c', "c", "system"), Drive{'d', "d", c.type, c.sourceLabel, ""},
          Fixed('g', "g", "dati"), Fixed('h', "h", "dati")},
         "SrcPath=c:\\\nTrgDrive=g\nShowTips=0\nShowAutoTRG=1\n");
    TForm1& form = Form();
    // Taken after start-up, so the comparison below covers only what the pick does.
    const QString tips = form.Tips->toPlainText();
    Pick(form.DriveComboBoxSRC, ItemOf(form.DriveComboBoxSRC, 'd'));
    EXPECT_EQ(form.EditTrg->text(), QStringLiteral("g")) << c.sourceLabel;
    EXPECT_EQ(form.Tips->toPlainText(), tips) << c.sourceLabel;
    EXPECT_EQ(EditTrgColour(form), QColor(Qt::white)) << c.sourceLabel;
    // Resetting restores white and black but leaves the field bold, so bold type alone does not
    // tell that a label matched.
    EXPECT_TRUE(form.EditTrg->font().bold());
    EXPECT_EQ(form.DriveComboBoxTRG->FontColour(), QColor(Qt::black));
  }
}

TEST_F(SelectionTest, ALabelMayMatchInTheLetterPartButNeverTheSourceItself) {
  // The label of d: is "c", which occurs in the item "c: [system]" through its letter, although no
  // other drive has that label.
  Open({Fixed('c', "c", "system"), Fixed('d', "d", "c"), Fixed('g', "g", "x")},
       "SrcPath=g:\\\nTrgDrive=g\nShowTips=0\nShowAutoTRG=1\n");
  TForm1& form = Form();
  Pick(form.DriveComboBoxSRC, ItemOf(form.DriveComboBoxSRC, 'd'));  // label "c"
  EXPECT_EQ(form.DriveComboBoxTRG->Drive(), 'c');                   // by "c: [system]"
  Pick(form.DriveComboBoxSRC, ItemOf(form.DriveComboBoxSRC, 'c'));  // label "system"
  EXPECT_EQ(form.DriveComboBoxTRG->Drive(), 'c');                   // its own item never matches
  // The target stays on c:, now the source's own letter, but the yellow from the previous match is
  // taken away.
  EXPECT_EQ(EditTrgColour(form), QColor(Qt::white));
}

TEST_F(SelectionTest, AMatchOnTheHeldDriveRaisesNoChangeButMarksIt) {
  Open({Fixed('c', "c", "system"), Fixed('d', "d", "dati"), Fixed('g', "g", "dati")},
       "SrcPath=c:\\\nTrgDrive=g\nShowTips=0\nShowAutoTRG=1\n");
  TForm1& form = Form();
  // The spy is made after Open, so changes raised during start-up are not counted.
  QSignalSpy changes(form.DriveComboBoxTRG, &ui::DriveComboBox::Change);
  Pick(form.DriveComboBoxSRC, ItemOf(form.DriveComboBoxSRC, 'd'));
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(form.EditTrg->text(), QStringLiteral("g"));
  // The target box already stands on g:, so Change does not fire; the marking and the tip
  // therefore cannot depend on that signal.
  EXPECT_EQ(EditTrgColour(form), QColor(Qt::yellow));
  EXPECT_EQ(form.Tips->toPlainText(),
            QStringLiteral("ATTENZIONE: selezionato disco destinazione  g: [dati]"));
}

TEST_F(SelectionTest, WithTheOptionOffASourcePickOnlyMovesTheSource) {
  // The labels of d: and e: are equal, so an automatic choice would have a match to act on. No g:
  // is in the table, yet the stored letter stays in the target field.
  Open({Fixed('c', "c", "system"), Fixed('d', "d", "dati"), Fixed('e', "e", "dati")},
       "SrcPath=d:\\usr\\\nTrgDrive=g\nShowTips=0\nShowAutoTRG=0\n");
  TForm1& form = Form();
  // Rows are put in both lists to show that a source pick empties the target's list too, even
  // though the target itself does not move.
  form.ListBoxSRC->Add("d:\\usr\\a.txt");
  form.ListBoxTRG->Add("g:\\usr\\a.txt");
  const QString tips = form.Tips->toPlainText();
  Pick(form.DriveComboBoxSRC, ItemOf(form.DriveComboBoxSRC, 'e'));
  EXPECT_EQ(form.EditSrc->text(), QStringLiteral("e:\\"));
  EXPECT_EQ(form.DirectoryOutlineSRC->Directory(), "e:\\");
  EXPECT_EQ(form.ListBoxSRC->Count(), 0);
  EXPECT_EQ(form.ListBoxTRG->Count(), 0);
  EXPECT_EQ(form.EditTrg->text(), QStringLiteral("g"));
  EXPECT_EQ(form.Tips->toPlainText(), tips);
  // With the option off not even the reset runs, so the field never turns bold.
  EXPECT_FALSE(form.EditTrg->font().bold());
}

TEST_F(SelectionTest, ASourceDriveThatCannotBeOpenedIsReportedOnceAndChangesNothing) {
  Open({Fixed('c', "c", "system"), Fixed('d', "d", "dati"), Fixed('q', "", "dati"),
        Fixed('g', "g", "dati")});
  TForm1& form = Form();
  const QString tips = form.Tips->toPlainText();
  const QString target = form.EditTrg->text();
  Pick(form.DriveComboBoxSRC, ItemOf(form.DriveComboBoxSRC, 'q'));
  // Stops the test here if the count is wrong, since the next check indexes the first message.
  ASSERT_EQ(window_->messages.Texts().size(), 1u);
  EXPECT_EQ(window_->messages.Texts()[0],
            "I/O error 2\nDirectory not found: q:\\ (" + window_->tree.Native("missing") + ")");
  EXPECT_EQ(window_->messages.Captions(), (std::vector<std::string>{"Trovasco32"}));
  // The box goes back to the drive that the tree and the source path still show.
  EXPECT_EQ(form.DriveComboBoxSRC->Drive(), 'd');
  EXPECT_EQ(form.DriveComboBoxSRC->SelectedIndex(), ItemOf(form.DriveComboBoxSRC, 'd'));
  EXPECT_EQ(form.EditSrc->text(), QStringLiteral("d:\\usr\\"));
  EXPECT_EQ(form.DirectoryOutlineSRC->Directory(), "d:\\usr");
  EXPECT_EQ(form.EditTrg->text(), target);
  EXPECT_EQ(form.Tips->toPlainText(), tips);
}

TEST_F(SelectionTest, AtStartUpTheAutomaticChoiceOutweighsTheStoredTarget) {
  // Of the other drives only f: shares the label "dati" with the stored source's drive, so f
  // replaces the stored g.
  Open({Fixed('c', "c", "system"), Fixed('d', "d", "dati"), Fixed('f', "f", "dati"),
        Fixed('g', "g", "altro")});
  TForm1& form = Form();
  EXPECT_EQ(form.EditTrg->text(), QStringLiteral("f"));
  EXPECT_EQ(form.DriveComboBoxTRG->Drive(), 'f');
  EXPECT_TRUE(form.Tips->toPlainText().startsWith(QStringLiteral("IN ATTESA DI COMANDI")));
  EXPECT_EQ(EditTrgColour(form), QColor(Qt::yellow));
  // Unlike a pick in the box, start-up keeps the stored directory and does not drop to the root.
  EXPECT_EQ(form.EditSrc->text(), QStringLiteral("d:\\usr\\"));
}

TEST_F(SelectionTest, ATreePickGivesTheSourceTextWithItsBackslash) {
  Open({Fixed('c', "c", "system"), Fixed('d', "d", "dati")},
       "SrcPath=d:\\usr\\\nTrgDrive=g\nShowTips=0\nShowAutoTRG=0\n");
  // Made once the window is already open, but before the tree is asked to go there.
  window_->tree.Dir("d/usr/progetti");
  TForm1& form = Form();
  form.DirectoryOutlineSRC->SetDirectory("d:\\usr\\progetti");
  EXPECT_EQ(form.EditSrc->text(), QStringLiteral("d:\\usr\\progetti\\"));
  form.DirectoryOutlineSRC->SetDirectory("d:\\");
  // A root already ends in a backslash, so none is added; other directories get one.
  EXPECT_EQ(form.EditSrc->text(), QStringLiteral("d:\\"));
}

}  // namespace
