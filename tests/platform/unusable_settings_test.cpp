// The lines of the settings file that cannot be used: each one found with its text and its reason,
// the usable ones and the user's own sections left alone.
#include "platform/settings/unusable_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/settings/profile_file.h"
#include "support/temp_tree.h"

namespace {

// Takes a content the whole way, from a real file through ProfileFile and the check to the final
// wording, so a wrong note may come from any of these steps.
std::vector<std::string> NotesOf(const std::string& content) {
  testsupport::TempTree tree;
  tree.File("TROVASCO32.INI", content);
  std::vector<std::string> notes;
  for (const platform::UnusableLine& line : platform::UnusableSettingsLines(
           platform::ProfileFile(tree.Native("TROVASCO32.INI")).Read())) {
    notes.push_back(platform::UnusableLineNote(line));
  }
  return notes;
}

// One line gets one reason, and the order of the checks shows: after z=relativo, the line
// Z=~/backup is told as a repeated key (keys match in any case), though alone it is told for its
// path. The first line holds the letter even when it is itself unusable. A label or a type needs a
// bound letter, but parallel does not: q.parallel=8 passes with no q line, and h.parallel=tanti is
// told only for its number.
TEST(UnusableSettings, EachLineThatCannotBeUsedIsFoundWithItsText) {
  struct Case {
    const char* content;
    // In the order of the lines in the file, each with the text as written, inner blanks included.
    std::vector<std::string> notes;
  };
  // A section that is misspelt or repeated gets one note for its header and none for the lines in
  // it, while an unclosed header leaves its lines outside any section, each with a note of its
  // own. A name far from the known ones, such as [Mio] or MioValore, is taken as the user's and
  // passes. Text after a number spoils it: in TopCorner=30 ; giorni the semicolon starts no
  // comment.
  const Case cases[] = {
      {"[Drives]\ng: = /media/x\n",
       {"riga non usata, [Drives] g: = /media/x: la chiave non è una lettera, né una lettera "
        "con .label, .type, .network o .parallel"}},
      {"[Drives]\ngg=/media/x\ng.size=3\n",
       {"riga non usata, [Drives] gg=/media/x: la chiave non è una lettera, né una lettera con "
        ".label, .type, .network o .parallel",
        "riga non usata, [Drives] g.size=3: la chiave non è una lettera, né una lettera con "
        ".label, .type, .network o .parallel"}},
      {"[Drives]\nz=relativo\ny=\nZ=~/backup\n",
       {"riga non usata, [Drives] z=relativo: la cartella non è un percorso assoluto (comincia "
        "con /)",
        "riga non usata, [Drives] y=: la cartella non è un percorso assoluto (comincia con /)",
        "riga non usata, [Drives] Z=~/backup: chiave ripetuta: vale la prima"}},
      {"[Drives]\nZ=~/backup\n",
       {"riga non usata, [Drives] Z=~/backup: la cartella non è un percorso assoluto (comincia "
        "con /)"}},
      {"[Drives]\ng=/media/x\ng.type=usb\n",
       {"riga non usata, [Drives] g.type=usb: tipo sconosciuto: removable, fixed, cdrom, ramdisk "
        "o network"}},
      // A description of a letter that no line binds describes nothing.
      {"[Drives]\nh.label=Backup\nh.type=removable\n",
       {"riga non usata, [Drives] h.label=Backup: vale solo per una lettera che [Drives] lega a "
        "una cartella (h=/...)",
        "riga non usata, [Drives] h.type=removable: vale solo per una lettera che [Drives] lega a "
        "una cartella (h=/...)"}},
      {"[Drives]\ng.parallel=65\nh.parallel=tanti\n",
       {"riga non usata, [Drives] g.parallel=65: non è un numero intero da 1 a 64",
        "riga non usata, [Drives] h.parallel=tanti: non è un numero intero da 1 a 64"}},
      {"[Drives]\ng /media/x\n",
       {"riga non usata, [Drives] g /media/x: non è una riga "
        "chiave=valore"}},
      {"[Drive]\ng=/media/x\n[Default]\nSrcPath=c:\\\n[escludo]\nRegola1=*.tmp\n",
       {"riga non usata, [Drive]: sezione sconosciuta: forse [Drives]?",
        "riga non usata, [Default]: sezione sconosciuta: forse [Defaults]?",
        "riga non usata, [escludo]: sezione sconosciuta: forse [Escludi]?"}},
      {"[Defaults\nSrcPath=c:\\usr\\\n",
       {"riga non usata, [Defaults: manca la ] che chiude il nome della sezione",
        "riga non usata, SrcPath=c:\\usr\\: sta fuori da ogni sezione"}},
      {"[Defaults]\nVersioniGiorni=trenta\nTopCorner=30 ; giorni\nwidth=\nHeight=12.5\n",
       {"riga non usata, [Defaults] VersioniGiorni=trenta: non è un numero intero",
        "riga non usata, [Defaults] TopCorner=30 ; giorni: non è un numero intero",
        "riga non usata, [Defaults] width=: non è un numero intero",
        "riga non usata, [Defaults] Height=12.5: non è un numero intero"}},
      // A key one or two letters away from one the program reads; keys of the user's own stay.
      {"[Defaults]\nVersionGiorni=30\nsrcpath=d:\\\nMioValore=1\n",
       {"riga non usata, [Defaults] VersionGiorni=30: chiave sconosciuta: forse VersioniGiorni?"}},
      {"[Defaults]\nSrcPath=d:\\usr\\\n[Drives]\nc=/\n[Defaults]\nSrcPath=e:\\\n",
       {"riga non usata, [Defaults]: sezione ripetuta: vale la prima"}},
      // Everything usable, and what is the user's own, says nothing.
      {"; nota\n[Defaults]\nSrcPath=\"d:\\usr\\\"\nTrgDrive=\nShowTips=yes\nTopCorner=0x20\n"
       "LeftCorner=$1F\nHeight= -5\nVersioniGiorni=30\n\n[drives]\nc=/\nG=/media/x\n"
       "g.LABEL=Backup\ng.type=Removable\ng.network=\\\\srv\\x\nq.parallel=8\n"
       "[Escludi]\nRegola1=*.tmp\n[Mio]\nquello che voglio\n[Drivers]x\n",
       {"riga non usata, [Drivers]x: sezione sconosciuta: forse [Drives]?"}},
      {"", {}},
  };
  // The whole lists are compared, so a note too many fails as well as a missing one: in the
  // g.type=usb row this also proves that g=/media/x is accepted.
  for (const Case& c : cases) EXPECT_EQ(NotesOf(c.content), c.notes) << c.content;
}

// Groups come in the order in which their sections first appear, and lines keep their order within
// a group: the fourth line joins the first under [Drives], ahead of the two between them. Lines
// outside any section get a heading that names the file alone, and [Escludi] has a heading of its
// own. A blank line parts the groups and nothing follows the last one.
TEST(UnusableSettings, TheWindowsMessageGroupsTheLinesBySectionAndNamesTheFile) {
  const std::vector<platform::UnusableLine> lines = {
      {"Drives", "z=relativo", "perche'"},
      {"", "[Defaults", "manca"},
      {"Escludi", "Regola2=a|b", "il carattere |"},
      {"Drives", "g:=/x", "chiave"},
  };
  EXPECT_EQ(platform::UnusableLinesMessage(lines, "TROVASCO32.INI"),
            "Righe non usate (sezione [Drives] di TROVASCO32.INI):\n"
            "z=relativo: perche'\n"
            "g:=/x: chiave\n\n"
            "Righe non usate di TROVASCO32.INI:\n"
            "[Defaults: manca\n\n"
            "Regole di esclusione non usate (sezione [Escludi] di TROVASCO32.INI):\n"
            "Regola2=a|b: il carattere |");
}

}  // namespace
