// The command line by the usual rules: which arguments open the window, usage errors (and only
// those) pointing to --help, the drive letters listed, and the accented letters as the output can
// show them.
#include "batch/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "batch/output_text.h"
#include "batch_fixture.h"

namespace {

using batchtest::BatchFixture;
using testing::HasSubstr;

// Checks how the program reads its arguments and words its replies. Two tests call the batch
// functions directly, one to choose between window and command line, the other to convert accented
// text. The others run the whole program and compare status, output and errors. Usage errors are
// expected to end with this hint, while a run refused because of a disk has the same status 2 but
// must not show it.
constexpr char kHint[] = "Prova 'trovasco32 --help'.\n";

// commandLine is false when the arguments should open the window.
struct CallCase {
  std::vector<std::string> arguments;
  bool commandLine;
};

// The window opens only if each argument is a toolkit option or the value of one. In "-platform
// offscreen foo" the first two pair up and foo is left over, which makes it a command line call.
// An option without its value, or with an empty one as in "-style=", does the same.
TEST(CommandLine, TheWindowOpensWithNoArgumentsOrTheToolkitsOwnOnly) {
  const CallCase cases[] = {
      {{}, false},
      {{"-platform", "offscreen"}, false},
      {{"-style", "fusion", "-reverse"}, false},
      {{"-style=fusion", "-stylesheet=/tmp/a.qss"}, false},
      {{"-platform", "xcb", "-display", ":1", "-qwindowgeometry", "800x600"}, false},
      {{"-h"}, true},
      {{"-V"}, true},
      {{"-x"}, true},
      {{"foo"}, true},
      {{"-"}, true},
      {{"--batch"}, true},
      {{"-platform"}, true},  // an option that lacks its value
      {{"-style="}, true},
      {{"-platform", "offscreen", "foo"}, true},
      {{"-reverse", "--help"}, true},
  };
  for (const CallCase& c : cases) {
    // The arguments joined into one string, to tell which case failed.
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    EXPECT_EQ(batch::IsCommandLineCall(c.arguments), c.commandLine) << shown;
  }
}

// The flag says whether the output is UTF-8. If not, the accent becomes an apostrophe after the
// plain letter, grave or acute alike: "più" gives "piu'" and "né" gives "ne'".
TEST(CommandLine, AccentedLettersTakeTheirPlainFormOnlyWhereTheOutputIsNotUtf8) {
  const std::string text = "la destinazione è già in uso; più di È, ciò né perché città";
  EXPECT_EQ(batch::OutputText(text, true), text);
  EXPECT_EQ(batch::OutputText(text, false),
            "la destinazione e' gia' in uso; piu' di E', cio' ne' perche' citta'");
  // Other letters beyond ASCII pass as they are; an empty text stays empty.
  EXPECT_EQ(batch::OutputText("ñ ü 日本", false), "ñ ü 日本");
  EXPECT_EQ(batch::OutputText("", false), "");
}

// A suite apart from CommandLine, since GoogleTest does not let TEST and TEST_F share a suite
// name.
class CommandLineRunTest : public BatchFixture {};

struct MistakeCase {
  std::vector<std::string> arguments;
  const char* says;
};

// Short options are not taken in groups: "-hV" is one unknown option, not -h and -V. A lone "-"
// counts as an operand, and so does what follows "--".
TEST_F(CommandLineRunTest, AnUnknownOptionOrAnOperandIsAUsageErrorThatPointsToHelp) {
  const MistakeCase cases[] = {
      {{"-x"}, "trovasco32: opzione sconosciuta: -x\n"},
      {{"-hV"}, "trovasco32: opzione sconosciuta: -hV\n"},
      {{"--bogus"}, "trovasco32: opzione sconosciuta: --bogus\n"},
      {{"foo"}, "trovasco32: argomento inatteso: foo\n"},
      {{"-"}, "trovasco32: argomento inatteso: -\n"},
      {{"--batch", "--", "foo"}, "trovasco32: argomento inatteso: foo\n"},
  };
  for (const MistakeCase& c : cases) {
    const auto run = Run(c.arguments);
    EXPECT_EQ(run.status, 2) << c.says;
    // Compared whole, so that neither a second message nor a missing hint can pass.
    EXPECT_EQ(run.errors, c.says + std::string(kHint));
    EXPECT_EQ(run.output, "");
  }
  // The case with --batch must be refused before it writes on the target.
  EXPECT_TRUE(tree.List("g").empty());
}

TEST_F(CommandLineRunTest, ARunThatCannotStartForADiskDoesNotPointToHelp) {
  tree.File("d/usr/a.txt", "alpha");
  // g points to a folder that is not created, as for a disk that is absent.
  tree.File("cfg/TROVASCO32.INI", "[Drives]\nd=" + tree.Native("d") +
                                      "\ng=" + tree.Native("unplugged") +
                                      "\n[Defaults]\nSrcPath=d:\\usr\\\nTrgDrive=g\n");
  const auto run = Run({"--batch"});
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.errors, HasSubstr("il disco di destinazione g: non si può aprire"));
  EXPECT_THAT(run.errors, testing::Not(HasSubstr("--help")));
}

TEST_F(CommandLineRunTest, ListDrivesPrintsTheLettersOfTheSettingsAndOfTheSystem) {
  tree.File("cfg/TROVASCO32.INI",
            "[Drives]\nd=" + tree.Native("d") + "\ng=" + tree.Native("g") + "\ng.label=Backup\n");
  const auto run = Run({"--list-drives"});
  EXPECT_EQ(run.status, 0) << run.errors;
  // c is not in the settings written above: it comes from the system.
  EXPECT_THAT(run.output, HasSubstr("c: /\n"));
  EXPECT_THAT(run.output, HasSubstr("d: " + tree.Native("d") + "\n"));
  EXPECT_THAT(run.output, HasSubstr("g: " + tree.Native("g") + " (Backup)\n"));
  // One drive per line, in letter order, the letter first.
  std::vector<char> letters;
  // Each step moves past the next newline to the start of a line. The last line must end with a
  // newline too, so that the final step lands on the size and ends the loop.
  for (std::size_t at = 0; at < run.output.size(); at = run.output.find('\n', at) + 1) {
    letters.push_back(run.output[at]);
    EXPECT_EQ(run.output.substr(at + 1, 2), ": ");
  }
  EXPECT_TRUE(std::is_sorted(letters.begin(), letters.end()));
  // --list-drives stands alone; with another option it is a usage error and lists nothing.
  const auto mixed = Run({"--list-drives", "--batch"});
  EXPECT_EQ(mixed.status, 2);
  EXPECT_EQ(mixed.errors,
            "trovasco32: --list-drives non vuole altre opzioni\n" + std::string(kHint));
}

struct LocaleCase {
  // An empty value, as in "LC_ALL=", counts as not set and lets the next variable decide.
  std::vector<std::string> variables;  // ahead of the fixture's LC_ALL=C.UTF-8
  bool utf8;
};

TEST_F(CommandLineRunTest, TheOutputWritesAccentedLettersAsSuchOnlyWhenItIsUtf8) {
  const LocaleCase cases[] = {
      {{}, true},
      {{"LC_ALL=C"}, false},
      {{"LC_ALL=POSIX"}, false},
      // A locale named but not installed: its name tells the character set.
      {{"LC_ALL=zz_ZZ.UTF-8"}, true},
      {{"LC_ALL=zz_ZZ.utf8"}, true},
      {{"LC_ALL=zz_ZZ"}, false},
      // Without LC_ALL, LC_CTYPE decides before LANG.
      {{"LC_ALL=", "LC_CTYPE=C", "LANG=C.UTF-8"}, false},
      {{"LC_ALL=", "LC_CTYPE=", "LANG=C.UTF-8"}, true},
  };
  for (const LocaleCase& c : cases) {
    std::vector<std::string> environment = c.variables;
    // The case's variables come first, so where LC_ALL appears twice the case's value is the one
    // expected to count.
    for (const std::string& variable : Environment()) environment.push_back(variable);
    const std::string shown = c.variables.empty() ? "LC_ALL=C.UTF-8" : c.variables.back();
    const auto help = testsupport::RunProgram(TROVASCO_PROGRAM, {"--help"}, environment);
    // This phrase of the help has an accented letter, so it shows which form was written.
    EXPECT_THAT(help.output, HasSubstr(c.utf8 ? "cancellati più di N" : "cancellati piu' di N"))
        << shown;
    if (!c.utf8) {
      // The cast matters: where char is signed, the bytes of an accented letter are negative and
      // would pass as below 0x80.
      EXPECT_TRUE(std::all_of(help.output.begin(), help.output.end(), [](char k) {
        return static_cast<unsigned char>(k) < 0x80;
      })) << shown;
    }
    // The same in an error of the run.
    const auto refused =
        testsupport::RunProgram(TROVASCO_PROGRAM, {"--batch", "--target", "q"}, environment);
    // The error output must follow the same rule as the help, which goes to the standard output.
    EXPECT_THAT(refused.errors,
                HasSubstr(c.utf8 ? "la destinazione \"q\" non è la lettera di un disco"
                                 : "la destinazione \"q\" non e' la lettera di un disco"))
        << shown;
  }
}

}  // namespace
