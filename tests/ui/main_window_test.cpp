// The main window driven as a user does: two whole cycles over temporary drives, the keyboard
// rules, a second press refused, and a step picture that cannot be loaded.
#include <gtest/gtest.h>

#include <QImage>

#include "ui/controls/directory_outline.h"
#include "ui/controls/drive_combo_box.h"
#include "window_fixture.h"

namespace {

using windowtest::ExpectIdle;
using windowtest::WindowFixture;

enum Mark { Red, White, Ok };

QImage PictureFile(const QString& directory, Mark mark) {
  const char* names[] = {"FrecciaDestraRossa.bmp", "FrecciaDestraBianca.bmp", "Ok.bmp"};
  return QImage(directory + QLatin1Char('/') + QLatin1String(names[mark]))
      .convertToFormat(QImage::Format_ARGB32);
}

// Whether an indicator shows the picture file: every pixel as in the file, except those of the
// file's background colour (its bottom-left pixel), which let the window show through.
bool ShowsPicture(const QLabel* image, const QImage& file) {
  const QImage shown = image->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  if (shown.size() != file.size()) return false;
  const QRgb background = file.pixel(0, file.height() - 1);
  for (int y = 0; y < file.height(); ++y) {
    for (int x = 0; x < file.width(); ++x) {
      const bool seeThrough = qAlpha(shown.pixel(x, y)) == 0;
      if (seeThrough != (file.pixel(x, y) == background)) return false;
      if (!seeThrough && shown.pixel(x, y) != file.pixel(x, y)) return false;
    }
  }
  return true;
}

void ExpectIndicators(const TForm1& form, const std::vector<Mark>& marks) {
  const QLabel* images[] = {form.Image1, form.Image2, form.Image3, form.Image4, form.Image5, form.Image6};
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_TRUE(ShowsPicture(images[k],
                             PictureFile(QStringLiteral(TROVASCO_PROGRAM_DIRECTORY), marks[k])))
        << "indicator " << k + 1;
  }
}

// Names of the enabled controls among those the workflow switches.
std::vector<std::string> EnabledCommands(const TForm1& form) {
  const QWidget* controls[] = {form.LeggiSRC, form.Confronta, form.LeggiTRG, form.CercaOrfaniTRG,
                               form.CancellaOrfaniTRG, form.SalvaCopiati, form.SalvaErrori,
                               form.SalvaCancellare, form.DirectoryOutlineSRC, form.DriveComboBoxSRC,
                               form.DriveComboBoxTRG, form.EditSrc, form.EditTrg};
  std::vector<std::string> names;
  for (const QWidget* control : controls) {
    if (control->isEnabled()) names.push_back(control->objectName().toStdString());
  }
  return names;
}

TEST(MainWindow, TwoWholeCyclesLeadThroughEveryStep) {
  WindowFixture window;
  window.tree.File("src/usr/b.txt", "bee", 1'700'000'000);
  window.tree.File("src/usr/A.txt", "a", 1'700'000'000);
  window.tree.File("src/usr/sub/c.txt", "cee", 1'700'000'000);
  window.tree.File("dst/usr/old/gone.txt", "orphan", 1'700'000'000);
  window.tree.File("dst/usr/kept/x.txt", "no source dir", 1'700'000'000);
  window.tree.File("src/usr/old/other.txt", "keeps old as a directory", 1'700'000'000);
  window.Open();
  TForm1& form = *window.form;

  // Step 1 at start-up.
  EXPECT_EQ(form.Step(), 1);
  EXPECT_EQ(EnabledCommands(form), (std::vector<std::string>{"LeggiSRC", "DirectoryOutlineSRC",
                                                              "DriveComboBoxSRC", "DriveComboBoxTRG"}));
  EXPECT_EQ(form.Tips->toPlainText().toStdString(),
            "IN ATTESA DI COMANDI: selezionare direttorio di origine, disco di destinazione quindi "
            "premere pulsante LEGGI SORGENTE");
  ExpectIndicators(form, {Red, White, White, White, White, White});
  EXPECT_EQ(form.ListBoxError->Count(), 1);  // the one empty row the window is built with
  EXPECT_EQ(form.EditSrc->text(), QStringLiteral("d:\\usr\\"));
  EXPECT_EQ(form.EditTrg->text(), QStringLiteral("g"));
  window.Snapshot("step1");

  // Step 2: the source read.
  window.ClickAndWait(form.LeggiSRC);
  EXPECT_EQ(form.Step(), 2);
  EXPECT_EQ(WindowFixture::Rows(form.ListBoxSRC),
            (std::vector<std::string>{"d:\\usr\\A.txt", "d:\\usr\\b.txt", "d:\\usr\\old\\other.txt",
                                      "d:\\usr\\sub\\c.txt"}));
  EXPECT_EQ(form.ListBoxError->Count(), 0);
  EXPECT_EQ(EnabledCommands(form), (std::vector<std::string>{"Confronta"}));
  ExpectIndicators(form, {Ok, Red, White, White, White, White});
  ExpectIdle(form);
  window.Snapshot("step2");

  // Step 3: the update pass, with handled rows leaving the source list.
  window.ClickAndWait(form.Confronta);
  EXPECT_EQ(form.Step(), 3);
  EXPECT_EQ(WindowFixture::Rows(form.ListBoxCopiati),
            (std::vector<std::string>{"g:\\usr\\A.txt", "g:\\usr\\b.txt", "g:\\usr\\old\\other.txt",
                                      "g:\\usr\\sub\\c.txt"}));
  EXPECT_EQ(form.ListBoxSRC->Count(), 0);
  EXPECT_EQ(form.LabelContaCopiati->text(), QStringLiteral("4"));
  EXPECT_EQ(window.tree.Read("dst/usr/sub/c.txt"), "cee");
  EXPECT_EQ(EnabledCommands(form), (std::vector<std::string>{"LeggiTRG", "SalvaCopiati", "SalvaErrori"}));
  EXPECT_EQ(form.Tips->toPlainText().toStdString(),
            "Files Aggiornati: per verificare se ci sono files da rimuovere dal disco destinazione "
            "premere LEGGI DESTINAZIONE");
  ExpectIndicators(form, {Ok, Ok, Red, White, White, White});
  ExpectIdle(form);
  window.Snapshot("step3");

  // Step 4: the target read.
  window.ClickAndWait(form.LeggiTRG);
  EXPECT_EQ(form.Step(), 4);
  EXPECT_EQ(form.LastScanRoot(), "g:\\usr\\");
  EXPECT_EQ(form.ListBoxTRG->Count(), 6);
  EXPECT_EQ(form.ListBoxCopiati->Count(), 4);  // the copied list stays
  EXPECT_EQ(EnabledCommands(form),
            (std::vector<std::string>{"CercaOrfaniTRG", "SalvaCopiati", "SalvaErrori"}));
  ExpectIndicators(form, {Ok, Ok, Ok, Red, White, White});
  window.Snapshot("step4");

  // Step 5: the orphan search.
  window.ClickAndWait(form.CercaOrfaniTRG);
  EXPECT_EQ(form.Step(), 5);
  EXPECT_EQ(WindowFixture::Rows(form.ListBoxDaCancellare),
            (std::vector<std::string>{"g:\\usr\\kept\\x.txt", "g:\\usr\\old\\gone.txt"}));
  EXPECT_EQ(form.LabelContaDaCancellare->text(), QStringLiteral("2"));
  EXPECT_EQ(EnabledCommands(form), (std::vector<std::string>{"CancellaOrfaniTRG", "SalvaCopiati",
                                                              "SalvaErrori", "SalvaCancellare"}));
  ExpectIndicators(form, {Ok, Ok, Ok, Ok, Red, White});
  ExpectIdle(form);
  window.Snapshot("step5");

  // Step 6: the orphan deletion. Only the orphan whose source directory exists goes.
  window.ClickAndWait(form.CancellaOrfaniTRG);
  EXPECT_EQ(form.Step(), 6);
  EXPECT_FALSE(window.tree.Exists("dst/usr/old/gone.txt"));
  EXPECT_TRUE(window.tree.Exists("dst/usr/old"));
  EXPECT_TRUE(window.tree.Exists("dst/usr/kept/x.txt"));
  EXPECT_EQ(WindowFixture::Rows(form.ListBoxDaCancellare), (std::vector<std::string>{"g:\\usr\\kept\\x.txt"}));
  EXPECT_EQ(form.LabelERROR->text(), QStringLiteral("Errori in cancellazioni files"));
  EXPECT_EQ(form.LabelContaDaCancellare->text(), QStringLiteral("2"));
  EXPECT_EQ(EnabledCommands(form),
            (std::vector<std::string>{"LeggiSRC", "SalvaCopiati", "SalvaErrori", "SalvaCancellare",
                                      "DirectoryOutlineSRC", "DriveComboBoxSRC", "DriveComboBoxTRG"}));
  ExpectIndicators(form, {Ok, Ok, Ok, Ok, Ok, Red});
  window.Snapshot("step6");

  // The second cycle begins at step 2; the counters keep their last counts.
  window.tree.SetMtime("src/usr/b.txt", 1'800'000'000);
  window.ClickAndWait(form.LeggiSRC);
  EXPECT_EQ(form.Step(), 2);
  EXPECT_EQ(form.ListBoxCopiati->Count(), 0);
  EXPECT_EQ(form.ListBoxDaCancellare->Count(), 0);
  EXPECT_EQ(form.LabelContaCopiati->text(), QStringLiteral("4"));
  ExpectIndicators(form, {Ok, Red, Ok, Ok, Ok, Red});
  window.ClickAndWait(form.Confronta);
  EXPECT_EQ(WindowFixture::Rows(form.ListBoxCopiati), (std::vector<std::string>{"g:\\usr\\b.txt"}));
  EXPECT_EQ(form.LabelContaCopiati->text(), QStringLiteral("1"));
  EXPECT_EQ(form.Step(), 3);
  ExpectIndicators(form, {Ok, Ok, Red, Ok, Ok, Red});
  // The error list's heading keeps the deletion's caption.
  EXPECT_EQ(form.LabelERROR->text(), QStringLiteral("Errori in cancellazioni files"));
}

TEST(MainWindow, ASecondPressWhileTheJobRunsStopsItAndStartsNoOther) {
  WindowFixture window;
  for (int k = 0; k < 50; ++k) window.tree.File("src/usr/f" + std::to_string(k) + ".txt", "x");
  window.Open();
  TForm1& form = *window.form;
  QTest::mouseClick(form.LeggiSRC, Qt::LeftButton);
  ASSERT_TRUE(form.JobRunning());  // its hand-overs wait for this thread
  QTest::mouseClick(form.LeggiSRC, Qt::LeftButton);
  // The choosers refuse a pick meanwhile: the source list is not emptied under the scan.
  QTest::keyClick(form.DriveComboBoxSRC, Qt::Key_Down);
  QTest::mouseClick(form.DirectoryOutlineSRC->viewport(), Qt::LeftButton, {}, QPoint(30, 20));
  EXPECT_EQ(form.EditSrc->text(), QStringLiteral("d:\\usr\\"));
  window.WaitForJobs();
  // One job, stopped: the step stays and offers the read again.
  EXPECT_EQ(form.Step(), 1);
  EXPECT_LE(form.ListBoxSRC->Count(), 50);
  EXPECT_EQ(windowtest::StatusPanel(form, 0), QStringLiteral("interrotto"));
  EXPECT_EQ(form.EditSrc->text(), QStringLiteral("d:\\usr\\"));
  window.ClickAndWait(form.LeggiSRC);
  EXPECT_EQ(form.Step(), 2);  // one job, one step
  EXPECT_EQ(form.ListBoxSRC->Count(), 50);
}

TEST(MainWindow, EnterAndEscapeFollowTheDefaultAndCancelButtons) {
  WindowFixture window;
  window.tree.File("src/usr/a.txt", "a");
  window.Open();
  TForm1& form = *window.form;

  // Step 1: Esc with the focus on a list reads the source.
  form.ListBoxSRC->setFocus();
  QTest::keyClick(form.ListBoxSRC, Qt::Key_Escape);
  window.WaitForJobs();
  EXPECT_EQ(form.Step(), 2);

  // In the Tips memo both keys stay there.
  form.Tips->setFocus();
  QTest::keyClick(form.Tips, Qt::Key_Escape);
  QTest::keyClick(form.Tips, Qt::Key_Return);
  window.WaitForJobs();
  EXPECT_EQ(form.Step(), 2);
  EXPECT_TRUE(form.isVisible());

  // Step 2: Enter on a list answers nothing (LeggiSRC is disabled); Enter on the focused
  // command button clicks it.
  QTest::keyClick(form.ListBoxSRC, Qt::Key_Return);
  EXPECT_EQ(form.Step(), 2);
  form.Confronta->setFocus();
  QTest::keyClick(form.Confronta, Qt::Key_Return);
  window.WaitForJobs();
  EXPECT_EQ(form.Step(), 3);

  // Step 3: Esc is Exit, which saves the settings and closes the window.
  QTest::keyClick(form.ListBoxSRC, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_NE(window.tree.Read("TROVASCO32.INI").find("ShowTips=0"), std::string::npos);
}

// After each step the focus rests on the command the step offers, so Enter alone leads through
// a whole cycle, whatever had the focus before (here an option box).
TEST(MainWindow, EnterAloneLeadsThroughTheCycle) {
  WindowFixture window;
  window.tree.File("src/usr/a.txt", "a");
  window.tree.File("dst/usr/orfano.txt", "orphan");
  window.Open();
  TForm1& form = *window.form;
  const struct {
    int step;
    QPushButton* focused;
  } cycle[] = {{1, form.LeggiSRC},       {2, form.Confronta},         {3, form.LeggiTRG},
               {4, form.CercaOrfaniTRG}, {5, form.CancellaOrfaniTRG}, {6, form.LeggiSRC},
               {2, form.Confronta}};
  for (const auto& at : cycle) {
    SCOPED_TRACE(at.step);
    EXPECT_EQ(form.Step(), at.step);
    EXPECT_EQ(form.focusWidget(), at.focused);
    if (form.focusWidget() == nullptr) break;
    QTest::keyClick(form.focusWidget(), Qt::Key_Return);
    if (at.step == 3) form.Opz_AutoTRG->setFocus();  // the user turns to an option meanwhile
    window.WaitForJobs();
  }
  EXPECT_FALSE(window.tree.Exists("dst/usr/orfano.txt"));

  // Someone reading a list keeps the focus there when a step ends.
  form.ListBoxCopiati->setFocus();
  QTest::mouseClick(form.Confronta, Qt::LeftButton);
  window.WaitForJobs();
  EXPECT_EQ(form.Step(), 3);
  EXPECT_EQ(form.focusWidget(), form.ListBoxCopiati);
}

TEST(MainWindow, PickingAnotherSourceEmptiesOnlyTheSourceAndTargetLists) {
  WindowFixture window;
  window.tree.File("src/usr/a.txt", "a");
  window.tree.Dir("src/usr/progetti");
  window.Open();
  TForm1& form = *window.form;
  form.ListBoxCopiati->Add("g:\\usr\\a.txt");
  form.ListBoxSRC->Add("d:\\usr\\a.txt");
  form.ListBoxTRG->Add("g:\\usr\\a.txt");

  form.DirectoryOutlineSRC->SetDirectory("d:\\usr\\progetti");
  EXPECT_EQ(form.EditSrc->text(), QStringLiteral("d:\\usr\\progetti\\"));
  EXPECT_EQ(form.ListBoxSRC->Count(), 0);
  EXPECT_EQ(form.ListBoxTRG->Count(), 0);
  EXPECT_EQ(form.ListBoxCopiati->Count(), 1);
  EXPECT_EQ(form.ListBoxError->Count(), 1);
  EXPECT_EQ(form.Step(), 1);

  // The same text again empties nothing.
  form.ListBoxSRC->Add("d:\\usr\\a.txt");
  form.EditSrc->setText(QStringLiteral("d:\\usr\\progetti\\"));
  EXPECT_EQ(form.ListBoxSRC->Count(), 1);
}

TEST(MainWindow, AMissingStepPictureIsReportedAfterTheStepIsSet) {
  testsupport::TempTree pictures;
  for (const char* name : {"FrecciaDestraRossa.bmp", "Ok.bmp"}) {
    std::ifstream in(std::string(TROVASCO_PROGRAM_DIRECTORY) + "/" + name, std::ios::binary);
    pictures.File(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  WindowFixture window("SrcPath=d:\\usr\\\nTrgDrive=g\nShowTips=1\n",
                       QString::fromStdString(pictures.Root()));
  window.Open();
  TForm1& form = *window.form;

  ASSERT_EQ(window.messages.Texts().size(), 1u);  // and no instructions window after it
  EXPECT_EQ(window.messages.Texts()[0], "Cannot open file " + pictures.Root() + "/FrecciaDestraBianca.bmp");
  EXPECT_EQ(window.messages.Captions()[0], "Trovasco32");
  EXPECT_EQ(form.Step(), 1);
  EXPECT_TRUE(form.LeggiSRC->isEnabled());
  EXPECT_FALSE(form.SalvaCopiati->isEnabled());
  EXPECT_TRUE(form.Tips->toPlainText().startsWith(QStringLiteral("IN ATTESA DI COMANDI")));
  EXPECT_TRUE(ShowsPicture(form.Image1, PictureFile(QString::fromStdString(pictures.Root()), Red)));
  EXPECT_EQ(form.Image2->pixmap().size(), QSize(16, 16));
  EXPECT_FALSE(
      ShowsPicture(form.Image2, PictureFile(QStringLiteral(TROVASCO_PROGRAM_DIRECTORY), White)));
}

TEST(MainWindow, HintsAndLayoutAreThoseTheWindowIsBuiltWith) {
  WindowFixture window;
  window.Open();
  TForm1& form = *window.form;
  EXPECT_EQ(form.objectName(), QStringLiteral("Form1"));
  EXPECT_EQ(form.LeggiSRC->geometry(), QRect(32, 208, 145, 25));
  EXPECT_EQ(form.ListBoxTRG->geometry(), QRect(248, 112, 537, 73));
  EXPECT_EQ(form.LeggiTRG->toolTip(), QStringLiteral("Leggi files disco destinazione"));
  EXPECT_EQ(form.DirectoryOutlineSRC->toolTip(), QStringLiteral("Seleziona Direttorio Sorgente"));
  EXPECT_TRUE(form.CercaOrfaniTRG->toolTip().isEmpty());
  EXPECT_EQ(form.SalvaErrori->toolTip(),
            QStringLiteral("Salva il contenuto della lista negli appunti di windows: usare incolla in un programma"));
  EXPECT_EQ(form.findChildren<QWidget*>(QStringLiteral("Opz_AutoTRG")).size(), 1);
}

}  // namespace

namespace {

TEST(MainWindow, ClosingTheWindowWhileAJobRunsEndsItPromptly) {
  WindowFixture window;
  for (int k = 0; k < 2000; ++k) window.tree.File("src/usr/d" + std::to_string(k % 20) + "/f" + std::to_string(k), "x");
  window.Open();
  QTest::mouseClick(window.form->LeggiSRC, Qt::LeftButton);
  // The job ends only in a hand-over that this thread serves: it runs until then.
  ASSERT_TRUE(window.form->JobRunning());
  QApplication::processEvents();  // a few files in
  window.form.reset();  // returns only once the scan has stopped; a hang would time the test out
  EXPECT_TRUE(window.tree.Exists("TROVASCO32.INI"));
}

}  // namespace

namespace {

TEST(MainWindow, AStepPictureMissingAtTheEndOfAJobIsReportedAndTheJobStillEnds) {
  testsupport::TempTree pictures;
  for (const char* name : {"FrecciaDestraRossa.bmp", "FrecciaDestraBianca.bmp", "Ok.bmp"}) {
    std::ifstream in(std::string(TROVASCO_PROGRAM_DIRECTORY) + "/" + name, std::ios::binary);
    pictures.File(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  WindowFixture window("SrcPath=d:\\usr\\\nTrgDrive=g\nShowTips=0\n",
                       QString::fromStdString(pictures.Root()));
  window.tree.File("src/usr/a.txt", "a");
  window.Open();
  TForm1& form = *window.form;
  std::remove((pictures.Root() + "/Ok.bmp").c_str());

  window.ClickAndWait(form.LeggiSRC);
  EXPECT_EQ(window.messages.Texts(),
            (std::vector<std::string>{"Cannot open file " + pictures.Root() + "/Ok.bmp"}));
  EXPECT_EQ(form.Step(), 2);
  EXPECT_TRUE(form.Confronta->isEnabled());
  EXPECT_EQ(form.ListBoxSRC->Count(), 1);
  ExpectIdle(form);  // the end actions after the failing one ran all the same
}

}  // namespace
