/*
 * Builds deletion scripts from lists of file paths and compares them line by line with the batch
 * text expected. A script opens with an empty line and the del lines, where a REM line and an
 * empty line mark each closed directory group; then come a pause and the rd lines, longest
 * directory first. ScriptOf calls the builder and SplitLines cuts its text at the line breaks, so
 * most tests state just rows and lines. The later tests cover names that cmd or Windows would read
 * differently: such rows are written in another form, or replaced by a REM line and kept out of
 * the groups.
 */
#include "export/deletion_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using exporting::kLeftOutLine;
using exporting::kNoDelayedExpansionLine;
using exporting::kUnreachableLine;
using Lines = std::vector<std::string>;

// The reader hands out views into one buffer that the next call overwrites, as a list model may.
std::string ScriptOf(const Lines& rows) {
  // Declared outside the lambda, because the returned view must stay valid after the lambda ends.
  // A builder that held a view across calls would find the next row's text in it.
  std::string buffer;
  return exporting::BuildDeletionScript(static_cast<int>(rows.size()), [&](int index) {
    buffer = rows.at(index);
    return std::string_view(buffer);
  });
}

// Cuts at CR LF pairs only, so a stray CR or LF stays visible inside its line. The rest after the
// last break is added even when empty: "\r\npause" gives "" and "pause", and a break at the very
// end would show as an extra empty line.
Lines SplitLines(const std::string& script) {
  Lines lines;
  std::size_t start = 0;
  for (std::size_t at; (at = script.find("\r\n", start)) != std::string::npos; start = at + 2) {
    lines.push_back(script.substr(start, at - start));
  }
  lines.push_back(script.substr(start));
  return lines;
}

Lines ScriptLines(const Lines& rows) { return SplitLines(ScriptOf(rows)); }

// A group is closed by the first row of another directory, after that row's own del line. The row
// in doc\old therefore comes before the REM line of doc, and the row in tmp before that of
// doc\old; the last group closes at the end of the list.
TEST(DeletionScript, WorkedExampleLineForLine) {
  const std::string script = ScriptOf({"g:\\usr\\doc\\a.txt", "g:\\usr\\doc\\b.txt",
                                       "g:\\usr\\doc\\old\\c.txt", "g:\\usr\\tmp\\d.txt"});
  EXPECT_EQ(SplitLines(script), (Lines{
                                    "",
                                    "del \"g:\\usr\\doc\\a.txt\"",
                                    "del \"g:\\usr\\doc\\b.txt\"",
                                    "del \"g:\\usr\\doc\\old\\c.txt\"",
                                    "REM ****g:\\usr\\doc",
                                    "",
                                    "del \"g:\\usr\\tmp\\d.txt\"",
                                    "REM ****g:\\usr\\doc\\old",
                                    "",
                                    "REM ****g:\\usr\\tmp",
                                    "",
                                    "pause",
                                    "rd \"g:\\usr\\doc\\old\"",
                                    "rd \"g:\\usr\\doc\"",
                                    "rd \"g:\\usr\\tmp\"",
                                }));
  EXPECT_EQ(script.substr(script.size() - 2), "p\"");  // no line break after the last line
}

TEST(DeletionScript, EmptyListGivesEmptyLineAndPause) { EXPECT_EQ(ScriptOf({}), "\r\npause"); }

TEST(DeletionScript, OneRow) {
  EXPECT_EQ(ScriptOf({"g:\\usr\\a.txt"}),
            "\r\ndel \"g:\\usr\\a.txt\"\r\nREM ****g:\\usr\r\n\r\npause\r\nrd \"g:\\usr\"");
}

// The root row in the middle gets its del line but leaves the group of g:\a open, so that
// directory has one REM line and one rd line and not two.
TEST(DeletionScript, FileInDriveRootNeitherOpensNorClosesAGroup) {
  EXPECT_EQ(ScriptLines({"g:\\x.txt"}), (Lines{"", "del \"g:\\x.txt\"", "pause"}));
  EXPECT_EQ(ScriptLines({"g:\\a\\1", "g:\\x.txt", "g:\\a\\2"}),
            (Lines{"", "del \"g:\\a\\1\"", "del \"g:\\x.txt\"", "del \"g:\\a\\2\"", "REM ****g:\\a",
                   "", "pause", "rd \"g:\\a\""}));
}

TEST(DeletionScript, RowsTooShortForADirectory) {
  // The last backslash must stand at position 5 or later: "g:\a" is the shortest directory.
  EXPECT_EQ(ScriptLines({"g:\\", "ab\\c", "g:\\a\\"}),
            (Lines{"", "del \"g:\\\"", "del \"ab\\c\"", "del \"g:\\a\\\"", "REM ****g:\\a", "",
                   "pause", "rd \"g:\\a\""}));
}

// Directories are compared exactly, so Doc and doc each get their own REM and rd line.
TEST(DeletionScript, DirectoriesDifferingOnlyInCaseAreTwoGroups) {
  EXPECT_EQ(
      ScriptLines({"g:\\usr\\Doc\\a", "g:\\usr\\doc\\b"}),
      (Lines{"", "del \"g:\\usr\\Doc\\a\"", "del \"g:\\usr\\doc\\b\"", "REM ****g:\\usr\\Doc", "",
             "REM ****g:\\usr\\doc", "", "pause", "rd \"g:\\usr\\Doc\"", "rd \"g:\\usr\\doc\""}));
}

// The row in sub closes g:\a and the row after it opens g:\a again, which gives two rd lines for
// it. Both stand after that of g:\a\sub, since rd without switches removes only an empty directory
// and the subdirectory has to go first.
TEST(DeletionScript, DirectorySplitBySubdirectoryIsClosedTwice) {
  EXPECT_EQ(ScriptLines({"g:\\a\\x", "g:\\a\\sub\\y", "g:\\a\\z"}),
            (Lines{"", "del \"g:\\a\\x\"", "del \"g:\\a\\sub\\y\"", "REM ****g:\\a", "",
                   "del \"g:\\a\\z\"", "REM ****g:\\a\\sub", "", "REM ****g:\\a", "", "pause",
                   "rd \"g:\\a\\sub\"", "rd \"g:\\a\"", "rd \"g:\\a\""}));
}

// The groups close in the order bb, aa, longer, cc, aa. Sorting by length moves longer to the
// front and must leave the other four, of equal length, as they were.
TEST(DeletionScript, EqualLengthDirectoriesGoInClosingOrder) {
  const Lines lines =
      ScriptLines({"g:\\bb\\1", "g:\\aa\\2", "g:\\longer\\3", "g:\\cc\\4", "g:\\aa\\5"});
  const Lines removals(lines.end() - 5, lines.end());
  EXPECT_EQ(removals, (Lines{"rd \"g:\\longer\"", "rd \"g:\\bb\"", "rd \"g:\\aa\"", "rd \"g:\\cc\"",
                             "rd \"g:\\aa\""}));
}

// Sorted by bytes, the accented directory would come first with 9 against 7; by characters it
// comes second with 6 against 7.
TEST(DeletionScript, LengthCountsCharactersNotBytes) {
  // "g:\èèè" has 6 characters in 9 bytes, "g:\abcd" 7 characters.
  const Lines lines = ScriptLines({"g:\\\xC3\xA8\xC3\xA8\xC3\xA8\\1", "g:\\abcd\\2"});
  const Lines removals(lines.end() - 2, lines.end());
  EXPECT_EQ(removals, (Lines{"rd \"g:\\abcd\"", "rd \"g:\\\xC3\xA8\xC3\xA8\xC3\xA8\""}));
}

TEST(DeletionScript, BlanksStayInsideTheQuotes) {
  EXPECT_EQ(ScriptLines({"g:\\My Documents\\a b.txt"}),
            (Lines{"", "del \"g:\\My Documents\\a b.txt\"", "REM ****g:\\My Documents", "", "pause",
                   "rd \"g:\\My Documents\""}));
}

// In a batch file two per cent signs stand for one, while a single pair around PATH would be
// replaced by the variable's value. The doubling applies to the REM and rd lines as well.
TEST(DeletionScript, PerCentSignsAreDoubled) {
  EXPECT_EQ(ScriptLines({"g:\\100%\\%PATH% off.txt"}),
            (Lines{"", "del \"g:\\100%%\\%%PATH%% off.txt\"", "REM ****g:\\100%%", "", "pause",
                   "rd \"g:\\100%%\""}));
}

TEST(DeletionScript, RowThatWouldLeaveItsQuotesOrLineIsLeftOut) {
  // A quote would end the quoted path early, and a CR or LF would end the line, leaving the rest
  // to be read as a command. The row with the zero byte is given its length, 9, because a plain
  // literal would stop at that byte.
  const std::string bad_rows[] = {
      "g:\\a\"b\\x.txt",
      "g:\\ab\\x\".txt",
      "g:\\a\rb\\x.txt",
      "g:\\ab\\x\n.txt",
      "g:\\ab\\x\t.txt",
      std::string("g:\\ab\\x\0y", 9),
      "g:\\ab\\x\x1b.txt",
      "g:\\ab\\x\x7f",
      // Latin-1 bytes: no text, so any line would name another file.
      "g:\\ab\\caf\xe9.txt",
      "g:\\caf\xe9\\x.txt",
  };
  for (const std::string& bad : bad_rows) {
    SCOPED_TRACE(testing::PrintToString(bad));
    // Neither opens a group of its own nor closes the open one.
    EXPECT_EQ(ScriptLines({"g:\\ab\\1", bad, "g:\\ab\\2"}),
              (Lines{"", "del \"g:\\ab\\1\"", std::string(kLeftOutLine), "del \"g:\\ab\\2\"",
                     "REM ****g:\\ab", "", "pause", "rd \"g:\\ab\""}));
    // Alone in the list, such a row leaves no REM line for a directory and no rd line.
    EXPECT_EQ(ScriptOf({bad}), "\r\n" + std::string(kLeftOutLine) + "\r\npause");
  }
}

// Names that Windows' path rules would read as another name, beside the look-alikes that such a
// reading would hit, which keep their line as it stands. "exact" marks the \\?\ form; a row no
// form names exactly is left out.
struct FormCase {
  const char* name;  // in g:\usr
  enum { AsItStands, Exact, LeftOut } form;
};

// Windows drops dots and blanks at the end of a name, so "a." would reach the file "a". It also
// takes a device name with an extension for the device, as in "nul.txt", but com10 is none because
// one digit belongs to the name. An altered directory, as in "d.\x", is enough to need the exact
// form. The names left out are relative parts, wildcards, or hold a colon or slash.
const FormCase kFormCases[] = {
    {"a.", FormCase::Exact},
    {"a", FormCase::AsItStands},
    {"a ", FormCase::Exact},
    {"a..", FormCase::Exact},
    {"a. .", FormCase::Exact},
    {".a", FormCase::AsItStands},
    {"con", FormCase::Exact},
    {"CON", FormCase::Exact},
    {"nul.txt", FormCase::Exact},
    {"nul .txt", FormCase::Exact},
    {"aux.c", FormCase::Exact},
    {"prn.tar.gz", FormCase::Exact},
    {"com1", FormCase::Exact},
    {"lpt3.x", FormCase::Exact},
    {"conin$", FormCase::Exact},
    {"console", FormCase::AsItStands},
    {"com10", FormCase::AsItStands},
    {"lpt", FormCase::AsItStands},
    {"nul_x.txt", FormCase::AsItStands},
    {"xcon", FormCase::AsItStands},
    {"...", FormCase::Exact},
    {"   ", FormCase::Exact},
    {".", FormCase::LeftOut},
    {"..", FormCase::LeftOut},
    {"a*", FormCase::LeftOut},
    {"a?b", FormCase::LeftOut},
    {"a:b", FormCase::LeftOut},
    {"a/b", FormCase::LeftOut},
    {"con\\x.txt", FormCase::Exact},
    {"d.\\x", FormCase::Exact},
};

TEST(DeletionScript, EachRowTakesTheFormThatNamesItsFileExactly) {
  for (const FormCase& c : kFormCases) {
    const std::string row = std::string("g:\\usr\\") + c.name;
    SCOPED_TRACE(row);
    const Lines lines = ScriptLines({row});
    // The shortest script for one row has three lines: the empty one, the row's own and pause. The
    // check guards the access to lines[1] below.
    ASSERT_GE(lines.size(), 3u);
    switch (c.form) {
      case FormCase::AsItStands:
        EXPECT_EQ(lines[1], "del \"" + row + "\"");
        break;
      case FormCase::Exact:
        EXPECT_EQ(lines[1], "del \"\\\\?\\" + row + "\"");
        break;
      case FormCase::LeftOut:
        // The whole script is compared here, which also shows that the row opened no directory
        // group.
        EXPECT_EQ(lines, (Lines{"", std::string(kUnreachableLine), "pause"}));
        break;
    }
  }
}

// Without the prefix the rd line for "d." would act on "d", the directory of the other row. The
// REM line is a remark that touches no file, so it shows the plain path.
TEST(DeletionScript, AnAlteredDirectoryIsRemovedInTheExactFormAndNamedPlainInItsRemLine) {
  EXPECT_EQ(ScriptLines({"g:\\usr\\d.\\x", "g:\\usr\\d\\y"}),
            (Lines{"", "del \"\\\\?\\g:\\usr\\d.\\x\"", "del \"g:\\usr\\d\\y\"",
                   "REM ****g:\\usr\\d.", "", "REM ****g:\\usr\\d", "", "pause",
                   "rd \"\\\\?\\g:\\usr\\d.\"", "rd \"g:\\usr\\d\""}));
}

TEST(DeletionScript, PathsBeyondWhatThePlainRulesTakeAreLeftOut) {
  // 259 characters are the most a plain path holds; the directory is 255.
  const std::string directory = "g:\\" + std::string(252, 'd');
  const std::string longest = directory + "\\abc";
  ASSERT_EQ(longest.size(), 259u);
  EXPECT_EQ(ScriptLines({longest})[1], "del \"" + longest + "\"");
  // One character more makes 260, past the limit, and the row is replaced by its REM line.
  EXPECT_EQ(ScriptLines({longest + "d"}),
            (Lines{"", std::string(exporting::kTooLongLine), "pause"}));
  // Counted in characters: 258 of them in 260 bytes still stand plain.
  const std::string accented = directory + "\\\xC3\xA8\xC3\xA8";
  EXPECT_EQ(ScriptLines({accented})[1], "del \"" + accented + "\"");
  // Left out of the directory groups too: its directory gets no rd line.
  EXPECT_EQ(ScriptLines({"g:\\a\\1", longest + "d", "g:\\a\\2"}),
            (Lines{"", "del \"g:\\a\\1\"", std::string(exporting::kTooLongLine), "del \"g:\\a\\2\"",
                   "REM ****g:\\a", "", "pause", "rd \"g:\\a\""}));
}

// With delayed expansion on, cmd would replace !b! with the value of a variable b and the del line
// would name another file. The switch therefore has to stand before the first del line. A bang in
// the directory part calls for it too.
TEST(DeletionScript, AScriptWithABangTurnsDelayedExpansionOffBeforeIt) {
  EXPECT_EQ(ScriptLines({"g:\\usr\\a!b!c"}),
            (Lines{"", std::string(kNoDelayedExpansionLine), "del \"g:\\usr\\a!b!c\"",
                   "REM ****g:\\usr", "", "pause", "rd \"g:\\usr\""}));
  EXPECT_EQ(ScriptLines({"g:\\a!\\x"})[1], kNoDelayedExpansionLine);
  EXPECT_EQ(ScriptLines({"g:\\usr\\ac"})[1], "del \"g:\\usr\\ac\"");  // none without a bang
}

TEST(DeletionScript, NoLineEndsInACaret) {
  const Lines lines = ScriptLines({"g:\\usr\\d^\\x", "g:\\usr\\d^^\\y", "g:\\usr\\x^"});
  EXPECT_EQ(lines,
            (Lines{"", "del \"g:\\usr\\d^\\x\"", "del \"g:\\usr\\d^^\\y\"", "REM ****g:\\usr\\d^ ",
                   "", "del \"g:\\usr\\x^\"", "REM ****g:\\usr\\d^^ ", "", "REM ****g:\\usr", "",
                   "pause", "rd \"g:\\usr\\d^^\"", "rd \"g:\\usr\\d^\"", "rd \"g:\\usr\""}));
}

}  // namespace
