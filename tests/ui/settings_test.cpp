// Start-up from the settings file, shut-down writing it back, and the instructions window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTextEdit>
#include <algorithm>

#include "ui/Info.h"
#include "ui/controls/directory_outline.h"
#include "ui/controls/drive_combo_box.h"
#include "ui/controls/exact_text.h"
#include "window_fixture.h"

namespace {

using windowtest::WindowFixture;

TEST(Settings, FirstRunWithoutAFileTakesTheDefaults) {
  WindowFixture window("");
  window.tree.Dir("src/usr");
  window.Open();
  TForm1& form = *window.form;
  // All three options are on, so the instructions window opened before the main window.
  EXPECT_EQ(window.messages.Captions(), (std::vector<std::string>{"Istruzioni"}));
  EXPECT_TRUE(form.Opz_ShowTips->isChecked());
  EXPECT_TRUE(form.Opz_AutoTRG->isChecked());
  EXPECT_TRUE(form.Opz_CancellaSeCopiati->isChecked());
  EXPECT_EQ(form.EditSrc->text(), QStringLiteral("d:\\usr\\"));
  EXPECT_EQ(form.EditTrg->text(), QStringLiteral("g"));
  EXPECT_EQ(form.geometry(), QRect(142, 148, 788, 542));  // outer 138, 125, 796 x 569

  form.SaveSettings();
  EXPECT_EQ(window.tree.Read("TROVASCO32.INI"),
            "[Defaults]\nSrcPath=d:\\usr\\\nTrgDrive=g\nShowTips=1\nShowAutoTRG=1\n"
            "ShowCancellaSeCopiati=1\nTopCorner=125\nLeftCorner=138\nHeight=569\nWidth=796\n"
            "\n[Escludi]\nRegola1=\\$RECYCLE.BIN\\\nRegola2=\\System Volume Information\\\n"
            "Regola3=\\.Trash-*\\\nRegola4=\\lost+found\\\n");
}

TEST(Settings, ValuesAreReadInTheirForms) {
  struct Case {
    const char* lines;
    bool showTips;
    int top;
    std::vector<std::string> captions;  // the instructions, then the report of unusable lines
  };
  const Case cases[] = {
      {"ShowTips=yes\nTopCorner=0x20\n", true, 32, {"Istruzioni"}},
      {"ShowTips=\nTopCorner=$20\n", true, 32, {"Istruzioni"}},
      {"ShowTips=2\nTopCorner=abc\n", true, 125, {"Istruzioni", "Trovasco32"}},
      {"ShowTips=0x0\nTopCorner=-5\n", false, -5, {}},
  };
  for (const Case& c : cases) {
    WindowFixture window(std::string("SrcPath=d:\\usr\\\nShowAutoTRG=0\n") + c.lines);
    window.Open();
    EXPECT_EQ(window.form->Opz_ShowTips->isChecked(), c.showTips) << c.lines;
    EXPECT_EQ(window.messages.Captions(), c.captions) << c.lines;
    EXPECT_EQ(window.form->geometry().top(), c.top + 23) << c.lines;
  }
}

// Each line that cannot be used is told once, after the instructions window and before the main
// window shows; the line is left out or its default applies, as before.
TEST(Settings, LinesThatCannotBeUsedAreToldOnceAtStartUp) {
  WindowFixture window(
      "SrcPath=d:\\usr\\\nTrgDrive=g\nShowAutoTRG=0\nTopCorner=trenta\n"
      "VersioniGiorni=30 ; giorni\n");
  std::ofstream(window.settingsFile, std::ios::app)
      << "[Drives]\ng: = /media/x\n[Escludi]\nRegola1=a|b\n[Drive]\n";
  bool windowShown = true;
  window.messages.OnDialog([&](QDialog*) {
    windowShown = false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<TForm1*>(widget) != nullptr && widget->isVisible()) windowShown = true;
    }
  });
  window.Open();
  EXPECT_FALSE(windowShown);
  EXPECT_EQ(window.messages.Captions(), (std::vector<std::string>{"Istruzioni", "Trovasco32"}));
  ASSERT_EQ(window.messages.Texts().size(), 2u);
  EXPECT_EQ(window.messages.Texts()[1],
            "Righe non usate (sezione [Defaults] di TROVASCO32.INI):\n"
            "TopCorner=trenta: non è un numero intero\n"
            "VersioniGiorni=30 ; giorni: non è un numero intero\n\n"
            "Righe non usate (sezione [Drives] di TROVASCO32.INI):\n"
            "g: = /media/x: la chiave non è una lettera, né una lettera con .label, .type, "
            ".network o .parallel\n\n"
            "Righe non usate di TROVASCO32.INI:\n"
            "[Drive]: sezione sconosciuta: forse [Drives]?\n\n"
            "Regole di esclusione non usate (sezione [Escludi] di TROVASCO32.INI):\n"
            "Regola1=a|b: il carattere | non può stare in un percorso");
  EXPECT_EQ(window.form->geometry().top(), 125 + 23);
  window.ClickAndWait(window.form->LeggiSRC);
  EXPECT_EQ(window.messages.Texts().size(), 2u);
}

TEST(Settings, AStoredSourceThatCannotBeUsedFallsBackToTheRootOfC) {
  for (const char* stored : {"q:\\dati\\", "d:\\cancellato\\", ""}) {
    WindowFixture window(std::string("SrcPath=") + stored + "\nShowTips=0\nShowAutoTRG=0\n");
    window.Open();
    EXPECT_EQ(window.form->EditSrc->text(), QStringLiteral("c:\\")) << stored;
    EXPECT_EQ(window.form->DirectoryOutlineSRC->Directory(), "c:\\") << stored;
    EXPECT_EQ(window.form->DriveComboBoxSRC->Drive(), 'c') << stored;
    EXPECT_TRUE(window.messages.Texts().empty()) << stored;
  }
}

// The drive box starts on c:, so a source there raises no change of the box: it still comes back
// as one on any other drive does, with the automatic target choice, and Exit keeps it.
TEST(Settings, AStoredSourceOnDriveCIsRestoredAndKeptOnExit) {
  struct Case {
    const char* name;
    bool systemRoot;  // c is "/" and the source a directory of the system's temporary folder
  };
  for (const Case& c : {Case{"c mapped to a directory", false}, Case{"c=/", true}}) {
    WindowFixture window;
    window.tree.Dir("c/usr/a");
    window.tree.Dir("h");
    std::string source = "c:\\usr\\a\\";
    std::string cRoot = window.tree.Native("c");
    if (c.systemRoot) {
      struct stat system {
      }, temporary{};
      if (stat("/", &system) != 0 || stat(window.tree.Root().c_str(), &temporary) != 0 ||
          system.st_dev != temporary.st_dev) {
        GTEST_SKIP() << "the temporary folder is not on the file system of /, so the tree of c: "
                        "does not enter it";
      }
      cRoot = "/";
      source = "c:" + window.tree.Native("c/usr/a") + "\\";
      std::replace(source.begin(), source.end(), '/', '\\');
    }
    std::ofstream(window.settingsFile)
        << windowtest::SettingsText("SrcPath=" + source + "\nTrgDrive=h\nShowTips=0\n")
        << "[Drives]\nc=" << cRoot << "\nc.label=Dati\nd=" << window.tree.Native("src")
        << "\ng=" << window.tree.Native("dst") << "\ng.label=Dati\nh=" << window.tree.Native("h")
        << "\n";
    window.Open(
        platform::DriveTable::FromSystem(platform::ProfileFile(window.settingsFile).Read()));
    TForm1& form = *window.form;
    EXPECT_EQ(ui::ExactText(form.EditSrc), source) << c.name;
    EXPECT_EQ(form.DirectoryOutlineSRC->Directory(), source.substr(0, source.size() - 1)) << c.name;
    EXPECT_EQ(form.DriveComboBoxSRC->Drive(), 'c') << c.name;
    // The label of c: picked the target, as for a source on d:.
    EXPECT_EQ(form.EditTrg->text(), QStringLiteral("g")) << c.name;
    EXPECT_TRUE(window.messages.Texts().empty()) << c.name;
    QTest::mouseClick(form.BitBtnExit, Qt::LeftButton);
    const std::string saved = window.tree.Read("TROVASCO32.INI");
    EXPECT_NE(saved.find("\nSrcPath=" + source + "\n"), std::string::npos) << c.name << saved;
    window.form.reset();
    window.Open(
        platform::DriveTable::FromSystem(platform::ProfileFile(window.settingsFile).Read()));
    EXPECT_EQ(ui::ExactText(window.form->EditSrc), source) << c.name;
  }
}

TEST(Settings, AStoredSourceIsShownAsTheTreeHasIt) {
  WindowFixture window("SrcPath=D:\\usr\nShowTips=0\nShowAutoTRG=0\n");
  window.Open();
  EXPECT_EQ(window.form->EditSrc->text(), QStringLiteral("d:\\usr\\"));
  EXPECT_EQ(window.form->DirectoryOutlineSRC->Directory(), "d:\\usr");
}

TEST(Settings, ExitWritesTheFileAndKeepsWhatElseItHolds) {
  WindowFixture window("SrcPath=d:\\usr\\\nShowTips=0\n");
  std::ofstream(window.settingsFile, std::ios::app) << "; una nota\n[Drives]\nx=/nowhere\n";
  window.Open();
  window.form->Opz_CancellaSeCopiati->setChecked(false);
  QTest::mouseClick(window.form->BitBtnExit, Qt::LeftButton);
  EXPECT_FALSE(window.form->isVisible());
  const std::string afterExit = window.tree.Read("TROVASCO32.INI");
  EXPECT_NE(afterExit.find("ShowCancellaSeCopiati=0\n"), std::string::npos);
  EXPECT_NE(afterExit.find("; una nota\n"), std::string::npos);
  EXPECT_NE(afterExit.find("[Drives]\nx=/nowhere\n"), std::string::npos);
  window.form.reset();  // the window's destruction writes the same once more
  EXPECT_EQ(window.tree.Read("TROVASCO32.INI"), afterExit);
}

TEST(Settings, ASettingsFileThatCannotBeWrittenKeepsTheWindowOpenOnExit) {
  WindowFixture window("SrcPath=d:\\usr\\\nShowTips=0\n");
  window.Open();
  window.tree.SetReadOnly("TROVASCO32.INI");
  QTest::mouseClick(window.form->BitBtnExit, Qt::LeftButton);
  // The described text, the same in Italian, then the file's full path and the system's reason.
  EXPECT_EQ(window.messages.Texts(),
            (std::vector<std::string>{"Unable to write to TROVASCO32.INI\n"
                                      "Impossibile scrivere nel file delle impostazioni "
                                      "TROVASCO32.INI\n" +
                                      window.settingsFile + "\nPermission denied"}));
  EXPECT_TRUE(window.form->isVisible());
  window.form.reset();  // at the destruction the message shows again and the window goes
  EXPECT_EQ(window.messages.Texts().size(), 2u);
  window.tree.SetReadOnly("TROVASCO32.INI", false);
}

// The tree's node whose full path is path, among the children of the current node.
QTreeWidgetItem* ChildNamed(ui::DirectoryOutline* tree, const std::string& path) {
  QTreeWidgetItem* current = tree->currentItem();
  current->setExpanded(true);  // reads its children
  for (int k = 0; k < current->childCount(); ++k) {
    if (current->child(k)->data(0, Qt::UserRole).toByteArray().toStdString() == path) {
      return current->child(k);
    }
  }
  return nullptr;
}

// A source directory whose name is no UTF-8 (Latin-1 bytes) keeps its exact bytes from the pick
// in the tree through the field, the settings file and the next start-up, so the scan reads it;
// a sibling that shows alike is another directory.
TEST(Settings, ASourceNamedInLatin1KeepsItsExactBytes) {
  const std::string latin1 = "d:\\usr\\caf\xE9", sibling = "d:\\usr\\caf\xE8";
  WindowFixture window("SrcPath=d:\\usr\\\nShowTips=0\nShowAutoTRG=0\n");
  window.tree.File("src/usr/caf\xE9/menu.txt", "x");
  window.tree.File("src/usr/caf\xE8/altro.txt", "y");
  window.Open();
  TForm1& form = *window.form;
  QTreeWidgetItem* node = ChildNamed(form.DirectoryOutlineSRC, latin1);
  ASSERT_NE(node, nullptr);
  form.DirectoryOutlineSRC->setCurrentItem(node);  // the user's pick
  EXPECT_EQ(ui::ExactText(form.EditSrc), latin1 + "\\");

  // The sibling shows as the same text; picking it is a change all the same.
  form.DirectoryOutlineSRC->SetDirectory("d:\\usr");
  form.DirectoryOutlineSRC->setCurrentItem(ChildNamed(form.DirectoryOutlineSRC, sibling));
  form.ListBoxSRC->Add("d:\\usr\\caf\xE8\\altro.txt");
  form.DirectoryOutlineSRC->SetDirectory("d:\\usr");
  form.DirectoryOutlineSRC->setCurrentItem(ChildNamed(form.DirectoryOutlineSRC, latin1));
  EXPECT_EQ(form.EditSrc->text(), QString::fromStdString(sibling + "\\"));  // shown alike
  EXPECT_EQ(ui::ExactText(form.EditSrc), latin1 + "\\");
  EXPECT_EQ(form.ListBoxSRC->Count(), 0);

  window.form.reset();  // writes the settings
  EXPECT_NE(window.tree.Read("TROVASCO32.INI").find("\nSrcPath=" + latin1 + "\\\n"),
            std::string::npos);
  window.Open();
  EXPECT_EQ(ui::ExactText(window.form->EditSrc), latin1 + "\\");
  EXPECT_EQ(window.form->DirectoryOutlineSRC->Directory(), latin1);
  window.ClickAndWait(window.form->LeggiSRC);
  EXPECT_EQ(WindowFixture::Rows(window.form->ListBoxSRC),
            std::vector<std::string>{latin1 + "\\menu.txt"});
  EXPECT_TRUE(window.messages.Texts().empty());
}

TEST(InstructionsWindow, ShowsTheFileBesideTheProgram) {
  WindowFixture window;
  TFormInfo info(QStringLiteral(TROVASCO_PROGRAM_DIRECTORY));
  EXPECT_EQ(info.windowTitle(), QStringLiteral("Istruzioni"));
  EXPECT_TRUE(info.RichEditInfo->isReadOnly());
  EXPECT_TRUE(info.RichEditInfo->toPlainText().contains(QStringLiteral("Leggi Sorgente")));
  EXPECT_TRUE(window.messages.Texts().empty());
  info.show();
  info.resize(400, 300);
  QApplication::processEvents();
  EXPECT_EQ(info.RichEditInfo->geometry(), info.rect());
}

TEST(InstructionsWindow, AMissingOrUnreadableFileIsReportedAndTheWindowStillOpens) {
  struct Case {
    const char* content;  // nullptr: no file at all
    std::string message;
    QString shown;
  };
  testsupport::TempTree directory;
  const std::string path = directory.Root() + "/trovasco32.rtf";
  const Case cases[] = {
      {nullptr, "Cannot open file " + path, QStringLiteral("RichEditInfo")},
      {"Istruzioni in testo semplice", "", QStringLiteral("Istruzioni in testo semplice")},
      {"\x01\x02\0\x03", "Failed to Load Stream", QStringLiteral("RichEditInfo")},
  };
  for (const Case& c : cases) {
    windowtest::MessageBoxCatcher messages;
    if (c.content != nullptr)
      directory.File("trovasco32.rtf",
                     std::string(c.content, c.content[0] == '\x01' ? 4 : std::strlen(c.content)));
    TFormInfo info(QString::fromStdString(directory.Root()));
    EXPECT_EQ(messages.Texts(),
              c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_EQ(info.RichEditInfo->toPlainText(), c.shown);
  }
}

}  // namespace

namespace {

// Within the screen (800 x 800 here): a larger one is clamped on restore (see window_size_test).
TEST(Settings, APlaceAndSizeWrittenAndReadBackGiveTheSameWindow) {
  WindowFixture window(
      "SrcPath=d:\\usr\\\nShowTips=0\nTopCorner=40\nLeftCorner=30\nHeight=600\nWidth=800\n");
  window.Open();
  const QRect first = window.form->geometry();
  EXPECT_EQ(first, QRect(34, 63, 792, 573));
  window.form.reset();  // writes the settings
  window.Open();
  EXPECT_EQ(window.form->geometry(), first);
}

}  // namespace

namespace {

// The window has no control for the days of versions: the value read goes back as it was, and a
// file without it stays without it (see the first run above).
TEST(Settings, TheDaysOfVersionsAreWrittenBackAsRead) {
  WindowFixture window("SrcPath=d:\\usr\\\nShowTips=0\nVersioniGiorni=0x0E\n");
  window.Open();
  window.form->SaveSettings();
  EXPECT_NE(window.tree.Read("TROVASCO32.INI").find("\nVersioniGiorni=0x0E\n"), std::string::npos);
}

}  // namespace
