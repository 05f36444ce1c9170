// The instructions say what holds on the system the program runs on: each system's passages of
// the instructions file, the settings file it names above all, and the rest of the text for both.
#include "ui/instructions_for_system.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "rtf/reader.h"
#include "ui/Info.h"

namespace {

QString Shown(const QByteArray& rtf) {
  QTextDocument document;
  EXPECT_TRUE(rtf::ReadRtf(rtf, document));
  return document.toPlainText();
}

QByteArray InstructionsFile() {
  QFile file(QStringLiteral(TROVASCO_PROGRAM_DIRECTORY "/trovasco32.rtf"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

struct SystemCase {
  const char* system;
  const char* own;    // what its instructions name
  const char* other;  // what only the other system's name
};

class InstructionsForSystemTest : public testing::TestWithParam<SystemCase> {};

TEST_P(InstructionsForSystemTest, NameTheSystemsOwnSettingsFileAndKeepTheRest) {
  const SystemCase& c = GetParam();
  const QString text = Shown(ui::InstructionsForSystem(InstructionsFile(), c.system));
  EXPECT_TRUE(text.contains(QString::fromUtf8(c.own))) << c.own;
  EXPECT_FALSE(text.contains(QString::fromUtf8(c.other))) << c.other;
  for (const char* shared : {"Dischi e direttori su questo sistema", "Il ciclo dei comandi",
                             "sezione [Defaults]", "Lo script di cancellazione"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(shared))) << shared;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Systems, InstructionsForSystemTest,
    testing::Values(SystemCase{"posix", "~/.config/TROVASCO32.INI", "%APPDATA%"},
                    SystemCase{"posix", "[Drives]", "i dischi di Windows con le loro lettere"},
                    SystemCase{"windows", "%APPDATA%\\Trovasco32\\TROVASCO32.INI", "~/.config"},
                    SystemCase{"windows", "i dischi di Windows con le loro lettere", "[Drives]"}),
    [](const auto& instance) {
      return std::string(instance.param.system) + std::to_string(instance.index);
    });

TEST(InstructionsForSystem, KeepsOnlyTheMarkedGroupsOfTheSystemWhateverTheyHold) {
  const struct {
    const char* rtf;
    const char* system;
    const char* kept;
  } cases[] = {
      {"a{\\*\\trovascosys posix b}c{\\*\\trovascosys windows d}e", "posix", "a bce"},
      {"a{\\*\\trovascosys posix b}c{\\*\\trovascosys windows d}e", "windows", "ac de"},
      // Groups and escaped braces inside a marked group are its text.
      {"{\\*\\trovascosys posix {\\b x}\\}\\\\}y", "posix", " {\\b x}\\}\\\\y"},
      {"{\\*\\trovascosys posix {\\b x}\\}\\\\}y", "windows", "y"},
      // A mark that never closes is left as it stands.
      {"a{\\*\\trovascosys posix b", "windows", "a{\\*\\trovascosys posix b"},
      {"no marks", "posix", "no marks"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::InstructionsForSystem(c.rtf, c.system).toStdString(), c.kept) << c.rtf;
  }
}

// The instructions delivered beside the program read as rich text, accents and headings included,
// with the passages of the system it runs on as the window shows them.
TEST(InstructionsForSystem, TheInstructionsFileIsRichText) {
  QTextDocument document;
  ASSERT_TRUE(rtf::ReadRtf(ui::InstructionsForSystem(InstructionsFile(), ui::RunningSystemName()),
                           document));
  const QString text = document.toPlainText();
  for (const char* command :
       {"Leggi Sorgente", "Esegui Aggiornamento", "Leggi Destinazione",
        "Ricerca Orfani da cancellare", "Cancella Files Orfani",
        "Cancella da lista sorgente se copiati", "Visualizza Istruzioni all\u2019Avvio",
        "Selezione Automatica Destinazione", "[Defaults]", "pause"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(command))) << command;
  }
  EXPECT_TRUE(text.contains(QString::fromUtf8("più")));
  const QTextCursor heading = document.find(QStringLiteral("Leggi Sorgente"));
  ASSERT_FALSE(heading.isNull());
  EXPECT_EQ(heading.charFormat().fontWeight(), QFont::Bold);
}

TEST(InstructionsForSystem, TheWindowShowsThePassagesOfTheSystemItRunsOn) {
  TFormInfo info(QStringLiteral(TROVASCO_PROGRAM_DIRECTORY));
  const QString text = info.RichEditInfo->toPlainText();
  const bool windows = ui::RunningSystemName() == "windows";
  EXPECT_EQ(text.contains(QStringLiteral("%APPDATA%\\Trovasco32\\TROVASCO32.INI")), windows);
  EXPECT_EQ(text.contains(QStringLiteral("~/.config/TROVASCO32.INI")), !windows);
}

}  // namespace
