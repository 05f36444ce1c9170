/*
 * Exercises reads and writes of an INI settings file against real files in a temporary tree. The
 * fixture's tests share one sample file, which they change through the profile and then compare
 * byte for byte, so that a write is checked for what it leaves alone as well as for what it sets.
 * The tests outside the fixture build their own trees, for settings files reached through symbolic
 * links and for writes that must fail with the system's reason. The last test covers where the
 * configuration file is looked for, which depends on the process's environment.
 */
#include "platform/settings/profile_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/temp_tree.h"

namespace {

using platform::ProfileFile;

// The layout matters to the write tests: the blank line before [Other] shows where a key added to
// [Defaults] lands, and the closing comment shows where one added to the last section does.
constexpr char kSettings[] =
    "; settings of the mirror\n"
    "[Defaults]\n"
    "SRC = d:\\usr\\\n"
    "TRG=g\n"
    "Quoted=\"  spaced  \"\n"
    "not a key line\n"
    "\n"
    "[Other]\n"
    "key=other value\n"
    "; trailing comment\n";

// The members are built before SetUp writes the file, so the profile is constructed on a path
// where nothing exists yet and has to find the contents later, when it is used.
class ProfileFileTest : public testing::Test {
 protected:
  void SetUp() override { tree.File("TROVASCO32.INI", kSettings); }
  std::string Text() { return tree.Read("TROVASCO32.INI"); }

  // Must stay declared before profile, whose initializer asks the tree for a path; members are
  // built in order of declaration.
  testsupport::TempTree tree;
  ProfileFile profile{tree.Native("TROVASCO32.INI")};
};

TEST_F(ProfileFileTest, ReadsWithoutRegardToCase) {
  // The spaces around the equals sign in the file belong to neither the key nor the value.
  EXPECT_EQ(profile.ReadString("defaults", "src", "-"), "d:\\usr\\");
  EXPECT_EQ(profile.ReadString("DEFAULTS", "Trg", "-"), "g");
  // The enclosing quotes are taken off, and the spaces they protect stay.
  EXPECT_EQ(profile.ReadString("Defaults", "Quoted", "-"), "  spaced  ");
  EXPECT_EQ(profile.ReadString("Defaults", "key", "-"), "-");  // in another section
  EXPECT_EQ(profile.ReadString("Missing", "SRC", "fallback"), "fallback");
  EXPECT_EQ(profile.ReadString("Defaults", "not a key line", "-"), "-");
  // A file that does not exist reads like a missing key: the fallback comes back.
  EXPECT_EQ(ProfileFile(tree.Native("none.ini")).ReadString("Defaults", "SRC", "x"), "x");
  const auto section = profile.ReadSection("other");
  // The comment after the key is still within [Other] but is no entry of it.
  ASSERT_EQ(section.size(), 1u);
  EXPECT_EQ(section[0], (std::pair<std::string, std::string>{"key", "other value"}));
}

// Every line at once, as the reads of single keys see them.
TEST_F(ProfileFileTest, ReadsEveryLineWithItsKind) {
  using Kind = platform::ProfileLine::Kind;
  const std::vector<platform::ProfileLine> lines = profile.ReadLines();
  // Tuples let one comparison cover every field of every line, and their order too.
  std::vector<std::tuple<Kind, std::string, std::string, std::string>> read;
  for (const platform::ProfileLine& line : lines) {
    read.emplace_back(line.kind, line.text, line.name, line.value);
  }
  EXPECT_EQ(read, (std::vector<std::tuple<Kind, std::string, std::string, std::string>>{
                      {Kind::Comment, "; settings of the mirror", "", ""},
                      {Kind::Section, "[Defaults]", "Defaults", ""},
                      {Kind::Key, "SRC = d:\\usr\\", "SRC", "d:\\usr\\"},
                      {Kind::Key, "TRG=g", "TRG", "g"},
                      {Kind::Key, "Quoted=\"  spaced  \"", "Quoted", "  spaced  "},
                      {Kind::Other, "not a key line", "", ""},
                      {Kind::Blank, "", "", ""},
                      {Kind::Section, "[Other]", "Other", ""},
                      {Kind::Key, "key=other value", "key", "other value"},
                      {Kind::Comment, "; trailing comment", "", ""},
                  }));
  // The file is replaced under the same profile object, and the next read must show the new lines.
  // The value is 1100 characters long, over the limit of 1023.
  tree.File("TROVASCO32.INI", "[Defaults\nSrcPath=" + std::string(1100, 'x') + "\n");
  const std::vector<platform::ProfileLine> cut = profile.ReadLines();
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].kind, Kind::Other);  // a header that does not close is none
  EXPECT_EQ(cut[1].value.size(), 1023u);
  EXPECT_TRUE(ProfileFile(tree.Native("missing.ini")).ReadLines().empty());
}

TEST_F(ProfileFileTest, ValueIsCutTo1023Characters) {
  // The write accepts all 2000 characters; the limit shows when the value is read.
  ASSERT_TRUE(profile.WriteString("Defaults", "Long", std::string(2000, 'v')));
  EXPECT_EQ(profile.ReadString("Defaults", "Long", ""), std::string(1023, 'v'));
}

TEST_F(ProfileFileTest, WritesKeepEverythingElse) {
  // The four writes build on one another, and the text below is the sum of them.
  ASSERT_TRUE(profile.WriteString("DEFAULTS", "trg", "h"));    // replaced in place
  ASSERT_TRUE(profile.WriteString("defaults", "Opz_A", "1"));  // end of its section
  ASSERT_TRUE(profile.WriteString("Other", "second", "2"));    // end of the last section
  ASSERT_TRUE(profile.WriteString("Window", "Left", "10"));    // new section at the end
  // TRG keeps the file's spelling although the write said trg. Opz_A goes after the last line of
  // [Defaults] that is not blank, so the blank line still parts it from [Other]. The key second
  // follows the closing comment, and the new section gets a blank line of its own before it.
  EXPECT_EQ(Text(),
            "; settings of the mirror\n"
            "[Defaults]\n"
            "SRC = d:\\usr\\\n"
            "TRG=h\n"
            "Quoted=\"  spaced  \"\n"
            "not a key line\n"
            "Opz_A=1\n"
            "\n"
            "[Other]\n"
            "key=other value\n"
            "; trailing comment\n"
            "second=2\n"
            "\n"
            "[Window]\n"
            "Left=10\n");
}

// Several values in one write land as the same single writes would put them, or, when one of
// them is refused, none does.
TEST_F(ProfileFileTest, SeveralValuesInOneWriteAllOrNone) {
  tree.File("single.ini", kSettings);
  ProfileFile single(tree.Native("single.ini"));
  // Opz_A comes twice: the later value replaces the earlier one in its place, so the file ends
  // with Opz_A=3 and then Opz_B=2.
  const std::vector<std::pair<std::string, std::string>> values = {
      {"trg", "h"}, {"Opz_A", "1"}, {"Opz_B", "2"}, {"Opz_A", "3"}};
  for (const auto& [key, value] : values) ASSERT_TRUE(single.WriteString("Defaults", key, value));
  ASSERT_TRUE(profile.WriteStrings("Defaults", values));
  EXPECT_EQ(Text(), tree.Read("single.ini"));

  const std::string written = Text();
  // The acceptable value comes first, so a writer that stored values one at a time would already
  // have changed TRG when it met the line break in SRC.
  EXPECT_FALSE(profile.WriteStrings("Defaults", {{"TRG", "x"}, {"SRC", "bad\nline"}}));
  EXPECT_EQ(Text(), written);
}

TEST_F(ProfileFileTest, KeepsWindowsLineEnds) {
  tree.File("crlf.ini", "[A]\r\nx=1\r\n");
  ProfileFile crlf(tree.Native("crlf.ini"));
  // The added line must end in CR LF like those around it, not in a bare line feed.
  ASSERT_TRUE(crlf.WriteString("a", "y", "2"));
  EXPECT_EQ(tree.Read("crlf.ini"), "[A]\r\nx=1\r\ny=2\r\n");
  EXPECT_EQ(crlf.ReadString("A", "x", ""), "1");
}

TEST_F(ProfileFileTest, CreatesFileAndDirectoryOnFirstWrite) {
  // Neither config nor config/new exists, so two levels have to be made before the file.
  ProfileFile fresh(tree.Native("config/new/TROVASCO32.INI"));
  ASSERT_TRUE(fresh.WriteString("Defaults", "TRG", "g"));
  EXPECT_EQ(tree.Read("config/new/TROVASCO32.INI"), "[Defaults]\nTRG=g\n");
}

TEST_F(ProfileFileTest, LineBreakInAWriteIsRefused) {
  // Written as it is, this value would add a [Drives] section with an entry of its own to the
  // file.
  EXPECT_FALSE(profile.WriteString("Defaults", "SRC", "d:\\x\n[Drives]\nd=/etc"));
  EXPECT_FALSE(profile.WriteString("Defaults\n[Drives]", "d", "/"));
  // An equals sign in the key would read back as key a with the value b=c.
  EXPECT_FALSE(profile.WriteString("Defaults", "a=b", "c"));
  EXPECT_EQ(Text(), kSettings);
}

TEST_F(ProfileFileTest, FailedWriteLeavesTheOldFile) {
  // Root is not bound by permission bits, so the directory below would still take the write.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any directory";
  // Without write permission on the directory no file can be created or replaced in it. The check
  // that follows is an EXPECT, so that a failure still reaches the chmod that gives the permission
  // back.
  chmod(tree.Root().c_str(), 0500);
  EXPECT_FALSE(profile.WriteString("Defaults", "TRG", "x"));
  chmod(tree.Root().c_str(), 0700);
  EXPECT_EQ(Text(), kSettings);
  EXPECT_EQ(tree.List(), std::vector<std::string>{"TROVASCO32.INI"});
}

TEST_F(ProfileFileTest, FailedWriteIntoAMissingPlaceReportsFailure) {
  tree.File("afile");
  // A plain file stands where a directory is needed, so the missing level sub cannot be made.
  ProfileFile blocked(tree.Native("afile/sub/TROVASCO32.INI"));
  EXPECT_FALSE(blocked.WriteString("Defaults", "TRG", "x"));
}

// A settings file kept elsewhere (among the user's dotfiles) and linked into place stays a link:
// the write lands in the file at the end of the chain, replaced there in one step.
TEST(ProfileFileThroughLinks, WritesTheFileTheLinkNames) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, its text, made in order
    const char* written;  // the file that gets the value, relative to the tree
  };
  const Case cases[] = {
      {"relative", {{"conf/TROVASCO32.INI", "../dotfiles/trovasco.ini"}}, "dotfiles/trovasco.ini"},
      {"absolute", {{"conf/TROVASCO32.INI", "@/dotfiles/trovasco.ini"}}, "dotfiles/trovasco.ini"},
      // The second link's text counts from its own directory, not from the first link's.
      {"chain",
       {{"conf/TROVASCO32.INI", "../dotfiles/link.ini"}, {"dotfiles/link.ini", "deep/real.ini"}},
       "dotfiles/deep/real.ini"},
      {"dangling", {{"conf/TROVASCO32.INI", "../dotfiles/new.ini"}}, "dotfiles/new.ini"},
  };
  for (const Case& c : cases) {
    testsupport::TempTree tree;
    tree.Dir("conf");
    tree.File("dotfiles/trovasco.ini", "; mine\n[Defaults]\nTRG=g\n");
    tree.File("dotfiles/deep/real.ini", "; mine\n[Defaults]\nTRG=g\n");
    for (const auto& [link, text] : c.links) {
      // A leading @ stands for the tree's root, known only at run time: "@/dotfiles/trovasco.ini"
      // becomes the root followed by "/dotfiles/trovasco.ini".
      tree.Symlink(link, text[0] == '@' ? tree.Root() + (text.c_str() + 1) : text);
    }
    // In the dangling case the link's directory exists but its file does not, so the write creates
    // the file, with nothing in it but the section and the key.
    const bool existed = std::string(c.name) != "dangling";
    std::string reason;
    ProfileFile profile(tree.Native("conf/TROVASCO32.INI"));
    ASSERT_TRUE(profile.WriteStrings("Defaults", {{"TRG", "h"}}, &reason)) << c.name << reason;
    EXPECT_EQ(tree.Read(c.written), existed ? "; mine\n[Defaults]\nTRG=h\n" : "[Defaults]\nTRG=h\n")
        << c.name;
    for (const auto& [link, text] : c.links) {
      // lstat looks at the link itself; stat would follow it and report a regular file even where
      // the link is intact.
      struct stat info {};
      ASSERT_EQ(lstat(tree.Native(link).c_str(), &info), 0) << c.name;
      EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.name << " " << link;
    }
    EXPECT_EQ(profile.ReadString("Defaults", "TRG", "-"), "h") << c.name;
    // No temporary file stays beside the link or the file.
    EXPECT_EQ(tree.List("conf"), std::vector<std::string>{"TROVASCO32.INI"}) << c.name;
    for (const std::string& name : tree.List("dotfiles")) {
      EXPECT_EQ(name.find(".trovasco32-"), std::string::npos) << c.name;
    }
  }
}

// A write that fails says why, in the system's words, and leaves every file as it was.
TEST(ProfileFileFailures, TellTheSystemsReason) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing; each receives
    // the tree it is to fill.
    std::string (*prepare)(testsupport::TempTree&);  // gives the settings file's path
    std::string value;
    const char* reason;
  };
  const Case cases[] = {
      {"read-only file",
       [](testsupport::TempTree& tree) {
         tree.File("TROVASCO32.INI", "[Defaults]\n");
         // Replacing a file by rename asks for write permission on its directory, not on the file,
         // so this refusal has to come from regard for the file's own mode.
         tree.SetReadOnly("TROVASCO32.INI");
         return tree.Native("TROVASCO32.INI");
       },
       "x", "Permission denied"},
      {"a file where a directory should be",
       [](testsupport::TempTree& tree) {
         tree.File("afile");
         return tree.Native("afile/sub/TROVASCO32.INI");
       },
       "x", "Not a directory"},
      {"a link whose directory is missing",
       [](testsupport::TempTree& tree) {
         // Unlike a dangling link into an existing directory, this one fails: the directory gone
         // is not made on the link's behalf.
         tree.Symlink("TROVASCO32.INI", "gone/trovasco.ini");
         return tree.Native("TROVASCO32.INI");
       },
       "x", "No such file or directory"},
      {"a loop of links",
       [](testsupport::TempTree& tree) {
         // The two links name each other, so following them never arrives at a file.
         tree.Symlink("TROVASCO32.INI", "other.ini");
         tree.Symlink("other.ini", "TROVASCO32.INI");
         return tree.Native("TROVASCO32.INI");
       },
       "x", "Too many levels of symbolic links"},
      {"a line break in a value",
       [](testsupport::TempTree& tree) {
         tree.File("TROVASCO32.INI", "[Defaults]\n");
         return tree.Native("TROVASCO32.INI");
       },
       "x\n[Drives]", "Invalid argument"},
  };
  for (const Case& c : cases) {
    testsupport::TempTree tree;
    const std::string path = c.prepare(tree);
    // Listed after the preparation, so any difference later comes from the write.
    const std::vector<std::string> before = tree.List();
    std::string reason;
    ProfileFile profile(path);
    EXPECT_FALSE(profile.WriteStrings("Defaults", {{"TRG", c.value}}, &reason)) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
    EXPECT_EQ(tree.List(), before) << c.name;
    EXPECT_FALSE(tree.Exists("gone")) << c.name;
  }
}

TEST_F(ProfileFileTest, WriteKeepsTheFileMode) {
  // A file put in place of the old one would bring its own mode, so the write has to carry 0600
  // over. The mask 0777 below drops the file type bits from the comparison.
  chmod(tree.Native("TROVASCO32.INI").c_str(), 0600);
  ASSERT_TRUE(profile.WriteString("Defaults", "TRG", "x"));
  struct stat info {};
  ASSERT_EQ(stat(tree.Native("TROVASCO32.INI").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(tree.List(), std::vector<std::string>{"TROVASCO32.INI"});
}

TEST(ConfigurationFilePath, FollowsXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied at once, since setenv may invalidate what getenv returned. From here on the old
  // pointers serve only to tell whether a variable was set.
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  setenv("XDG_CONFIG_HOME", "/xdg/conf", 1);
  setenv("HOME", "/home/me", 1);
  EXPECT_EQ(platform::ConfigurationFilePath("TROVASCO32.INI"), "/xdg/conf/TROVASCO32.INI");
  // A relative path here is passed over, as if the variable were not set.
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  EXPECT_EQ(platform::ConfigurationFilePath("TROVASCO32.INI"), "/home/me/.config/TROVASCO32.INI");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(platform::ConfigurationFilePath("TROVASCO32.INI"), "/home/me/.config/TROVASCO32.INI");
  // A variable that was unset is unset again rather than left empty, because the environment is
  // shared by every test in the process. The checks above are EXPECTs, so a failure does not skip
  // this.
  oldXdg ? setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
