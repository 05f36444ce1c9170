// The batch mode and its settings file: a run refuses to start on the built-in source and target,
// tells each line it cannot use, and makes the folder of its lists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch_fixture.h"

namespace {

using batchtest::BatchFixture;
using batchtest::FilesBelow;
using testing::HasSubstr;

class BatchSettingsTest : public BatchFixture {
 protected:
  BatchSettingsTest() {
    tree.File("d/usr/a.txt", "alpha");
    tree.File("d/usr/sub/b.txt", "beta");
  }
  std::string Drives() const {
    return "[Drives]\nd=" + tree.Native("d") + "\ng=" + tree.Native("g") + "\n";
  }
  std::string SettingsPath() const { return tree.Native("cfg/TROVASCO32.INI"); }
};

// The built-in source d:\usr\ and target g stand here for two real drives: a run on them would
// mirror what nobody chose.
TEST_F(BatchSettingsTest, ARunWithoutAStoredSourceOrTargetRefusesWithStatusTwo) {
  struct Case {
    const char* name;
    std::string content;  // of the settings file; "-" for none at all
    std::string says;
    bool targetKnown;  // so the run leaves a record for g
  };
  const std::string both =
      "manca SrcPath (o --source) e TrgDrive (o --target) nella sezione "
      "[Defaults] di " +
      SettingsPath();
  const Case cases[] = {
      {"no file", "-", both + " (il file non esiste): nessun ciclo sui valori predefiniti", false},
      {"an empty file", "", both + ": nessun ciclo", false},
      {"drives only", Drives(), both + ": nessun ciclo", false},
      {"a header that does not close", Drives() + "[Defaults\nSrcPath=d:\\usr\\\nTrgDrive=g\n",
       both + ": nessun ciclo", false},
      {"no target", Drives() + "[Defaults]\nSrcPath=d:\\usr\\\n",
       "manca TrgDrive (o --target) nella sezione [Defaults] di " + SettingsPath() + ":", false},
      {"no source", Drives() + "[Defaults]\nTrgDrive=g\n",
       "manca SrcPath (o --source) nella sezione [Defaults] di " + SettingsPath() + ":", true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(SettingsPath());
    std::filesystem::remove_all(tree.Native("state"));
    if (c.content != "-") tree.File("cfg/TROVASCO32.INI", c.content);
    const auto run = Run({"--batch", "--delete-orphans", "--lists", tree.Native("lists")});
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_THAT(run.errors, HasSubstr(c.says)) << c.name;
    EXPECT_TRUE(tree.List("g").empty()) << c.name;
    EXPECT_TRUE(tree.List("lists").empty()) << c.name;
    EXPECT_EQ(tree.Exists("state/trovasco32/last-run-g.ini"), c.targetKnown) << c.name;
  }
  // The header that does not close is told as well, before the refusal.
  tree.File("cfg/TROVASCO32.INI", Drives() + "[Defaults\nSrcPath=d:\\usr\\\n");
  EXPECT_THAT(
      Run({"--batch"}).errors,
      HasSubstr("riga non usata, [Defaults: manca la ] che chiude il nome della sezione\n"));
}

TEST_F(BatchSettingsTest, TheCommandLineStandsForTheKeysTheFileLacks) {
  tree.File("cfg/TROVASCO32.INI", Drives());
  const auto run = Run({"--batch", "--source", "d:\\usr\\", "--target", "g"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(FilesBelow(tree.Native("g/usr")), FilesBelow(tree.Native("d/usr")));
}

// What cannot be used is told once on the error output; the run goes on as before, each such
// line left out or its default taken (no versions here).
TEST_F(BatchSettingsTest, EveryLineThatCannotBeUsedIsToldOnceAndTheRunGoesOn) {
  tree.File("cfg/TROVASCO32.INI", Drives() +
                                      "z=relativo\ng.type=usb\n[Drive]\nh=/media/x\n[Defaults]\n"
                                      "SrcPath=d:\\usr\\\nTrgDrive=g\nVersioniGiorni=trenta\n");
  tree.File("g/usr/a.txt", "older", 1600000000);
  const auto run = Run({"--batch"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors,
            "riga non usata, [Drives] z=relativo: la cartella non è un percorso assoluto "
            "(comincia con /)\n"
            "riga non usata, [Drives] g.type=usb: tipo sconosciuto: removable, fixed, cdrom, "
            "ramdisk o network\n"
            "riga non usata, [Drive]: sezione sconosciuta: forse [Drives]?\n"
            "riga non usata, [Defaults] VersioniGiorni=trenta: non è un numero intero\n");
  EXPECT_EQ(tree.Read("g/usr/a.txt"), "alpha");
  EXPECT_FALSE(tree.Exists("g/Trovasco32-versioni"));
}

TEST_F(BatchSettingsTest, TheListsFolderIsMadeWithItsParents) {
  const std::string lists = tree.Native("liste/notte/g");
  const auto run = Run({"--batch", "--lists", lists});
  EXPECT_EQ(run.status, 0) << run.errors;
  std::vector<std::string> suffixes;
  for (const std::string& name : tree.List("liste/notte/g")) {
    suffixes.push_back(name.substr(name.rfind('-')));
  }
  EXPECT_EQ(suffixes, (std::vector<std::string>{"-orfani.bat", "-copiati.txt", "-errori.txt"}));
  EXPECT_THAT(tree.Read("liste/notte/g/" + tree.List("liste/notte/g")[1]),
              HasSubstr("g:\\usr\\a.txt"));
}

}  // namespace
