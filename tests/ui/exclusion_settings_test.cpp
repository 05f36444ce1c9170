// The exclusion rules of the settings file in the window: read at start-up, reported when they
// cannot be used, applied to the scans, and written only into a file the program creates.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>
#include <string>

#include "window_fixture.h"

namespace {

using windowtest::WindowFixture;

constexpr char kStart[] = "SrcPath=d:\\usr\\\nTrgDrive=g\nShowTips=0\nShowAutoTRG=0\n";

QString StatusPanel(const TForm1& form, int panel) {
  return form.StatusBar->findChildren<QLabel*>().at(panel)->text();
}

std::vector<std::string> SourceRowsAfterScan(WindowFixture& window) {
  window.ClickAndWait(window.form->LeggiSRC);
  return WindowFixture::Rows(window.form->ListBoxSRC);
}

TEST(ExclusionSettings, AFirstRunWithoutAFileLeavesOutTheSystemsFoldersAtTheSourcesTop) {
  WindowFixture window("");
  window.tree.File("src/usr/$RECYCLE.BIN/S-1-5/x.txt");
  window.tree.File("src/usr/System Volume Information/y.dat");
  window.tree.File("src/usr/lost+found/z");
  window.tree.File("src/usr/old/lost+found/kept.txt");  // only the top one is the system's
  window.tree.File("src/usr/a.txt");
  window.Open();
  window.messages.Clear();  // the instructions window
  EXPECT_EQ(SourceRowsAfterScan(window),
            (std::vector<std::string>{"d:\\usr\\a.txt", "d:\\usr\\old\\lost+found\\kept.txt"}));
  EXPECT_EQ(StatusPanel(*window.form, 0), QStringLiteral("in attesa di comandi - esclusi: 3"));
  EXPECT_TRUE(window.messages.Texts().empty());
}

TEST(ExclusionSettings, AnOlderFileWithoutTheSectionGainsNoRules) {
  WindowFixture window(kStart);
  window.tree.File("src/usr/$RECYCLE.BIN/x.txt");
  window.Open();
  EXPECT_EQ(SourceRowsAfterScan(window),
            (std::vector<std::string>{"d:\\usr\\$RECYCLE.BIN\\x.txt"}));
  EXPECT_EQ(StatusPanel(*window.form, 0), QStringLiteral("in attesa di comandi"));
  window.form.reset();  // writes the settings
  const std::string saved = window.tree.Read("TROVASCO32.INI");
  EXPECT_EQ(saved.find("Escludi"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Regola"), std::string::npos) << saved;
}

TEST(ExclusionSettings, UnusableRulesAreReportedOnceAndTheOthersApply) {
  const std::string section =
      "[Escludi]\nRegola1=*.tmp\nregola2=a|b\nRegola3=\\\nREGOLA4=Thumbs.db\nRegola5=\n"
      "Regola7=*.log\n";  // the gap at 6 ends the list
  WindowFixture window(std::string(kStart) + section);
  window.tree.File("src/usr/a.tmp");
  window.tree.File("src/usr/s/thumbs.db");
  window.tree.File("src/usr/b.log");
  window.tree.File("src/usr/c.txt");
  window.Open();
  ASSERT_EQ(window.messages.Texts().size(), 1u);
  EXPECT_EQ(window.messages.Captions().front(), "Trovasco32");
  EXPECT_EQ(window.messages.Texts().front(),
            "Regole di esclusione non usate (sezione [Escludi] di TROVASCO32.INI):\n"
            "Regola2=a|b: il carattere | non può stare in un percorso\n"
            "Regola3=\\: nessun nome, solo \\\n"
            "Regola5=: regola vuota");
  EXPECT_EQ(SourceRowsAfterScan(window),
            (std::vector<std::string>{"d:\\usr\\b.log", "d:\\usr\\c.txt"}));
  EXPECT_EQ(StatusPanel(*window.form, 0), QStringLiteral("in attesa di comandi - esclusi: 2"));
  window.ClickAndWait(window.form->LeggiSRC);
  EXPECT_EQ(window.messages.Texts().size(), 1u);  // once, at start-up only
  // The user's rules stay as the user wrote them, the unusable ones too (in the line ends of the
  // system, which writes CR LF on Windows).
  window.form.reset();
  std::string written = window.tree.Read("TROVASCO32.INI");
  std::erase(written, '\r');
  EXPECT_NE(written.find(section), std::string::npos);
}

}  // namespace
