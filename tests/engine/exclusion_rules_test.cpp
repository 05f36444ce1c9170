// Exclusion rules against paths below a scan's root: what each rule leaves out, and the rules
// that cannot be used.
#include "engine/exclusion/exclusion_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/exclusion/exclusion_cursor.h"

namespace {

struct MatchCase {
  const char* rule;
  const char* path;  // below the root, names joined by "\"
  bool directory;    // the path names a directory
  bool excluded;
};

class ExclusionMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ExclusionMatchTest, LeavesOutWhatTheRuleNames) {
  const MatchCase& c = GetParam();
  engine::ExclusionRules rules;
  std::string reason;
  ASSERT_TRUE(rules.Add(c.rule, reason)) << reason;
  EXPECT_EQ(rules.Excludes(c.path, c.directory), c.excluded)
      << "rule " << c.rule << ", " << (c.directory ? "directory " : "file ") << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ExclusionMatchTest,
    ::testing::Values(
        // A plain name: files of that name at any depth, never a longer name, never a directory.
        MatchCase{"Thumbs.db", "Thumbs.db", false, true},
        MatchCase{"Thumbs.db", "foto\\2024\\Thumbs.db", false, true},
        MatchCase{"Thumbs.db", "THUMBS.DB", false, true},
        MatchCase{"Thumbs.db", "Thumbs.db.bak", false, false},
        MatchCase{"Thumbs.db", "oldThumbs.db", false, false},
        MatchCase{"Thumbs.db", "Thumbs.db", true, false},
        MatchCase{"Thumbs.db", "Thumbs.db\\x.txt", false, false},
        // "*" within one name, never across a "\".
        MatchCase{"*.tmp", "a.tmp", false, true}, MatchCase{"*.tmp", "x\\y\\B.TMP", false, true},
        MatchCase{"*.tmp", ".tmp", false, true}, MatchCase{"*.tmp", "a.tmp.txt", false, false},
        MatchCase{"*.tmp", "a.tm", false, false}, MatchCase{"cache*", "cache.js", false, true},
        MatchCase{"cache*", "mycache", false, false}, MatchCase{"a*b*c", "axxbyyc", false, true},
        MatchCase{"a*b*c", "abcx", false, false}, MatchCase{"a*\\*.txt", "ab\\c.txt", false, true},
        MatchCase{"a*\\*.txt", "a\\b\\c.txt", false, false},
        // "?" one character: a letter written in two bytes too, never none.
        MatchCase{"file?.txt", "file1.txt", false, true},
        MatchCase{"file?.txt", "fileé.txt", false, true},
        MatchCase{"file?.txt", "file.txt", false, false},
        MatchCase{"file?.txt", "file12.txt", false, false},
        MatchCase{"*?.log", "x.log", false, true}, MatchCase{"*?.log", ".log", false, false},
        // Names with dots and spaces are matched as they stand; a dot is no wildcard.
        MatchCase{"My Documents\\", "My Documents", true, true},
        MatchCase{"My Documents\\", "My  Documents", true, false},
        MatchCase{"a.b", "axb", false, false},
        MatchCase{"report v2.final.pdf", "x\\Report V2.Final.pdf", false, true},
        // Directories only: the directory and all below it, at any depth unless anchored.
        MatchCase{"node_modules\\", "web\\node_modules", true, true},
        MatchCase{"node_modules\\", "web\\node_modules\\lib\\a.js", false, true},
        MatchCase{"node_modules\\", "node_modules", false, false},
        MatchCase{"\\Temp\\", "Temp", true, true},
        MatchCase{"\\Temp\\", "temp\\sub\\a.txt", false, true},
        MatchCase{"\\Temp\\", "x\\Temp", true, false},
        MatchCase{"\\Temp\\", "x\\Temp\\a.txt", false, false},
        MatchCase{"\\Temp\\", "Temp", false, false},
        MatchCase{"\\Temp\\", "Temporary", true, false},
        // Anchored files and rules of several names.
        MatchCase{"\\a.txt", "a.txt", false, true}, MatchCase{"\\a.txt", "x\\a.txt", false, false},
        MatchCase{"\\docs\\*.pdf", "docs\\a.pdf", false, true},
        MatchCase{"\\docs\\*.pdf", "docs\\sub\\a.pdf", false, false},
        MatchCase{"\\docs\\*.pdf", "x\\docs\\a.pdf", false, false},
        MatchCase{"build\\out\\", "p\\build\\out", true, true},
        MatchCase{"build\\out\\", "build\\out", true, true},
        MatchCase{"build\\out\\", "p\\build\\x\\out", true, false},
        MatchCase{"build\\out\\", "p\\build\\out\\f.o", false, true},
        // The defaults: the system's folders at the root only; the same names deeper stay.
        MatchCase{"\\$RECYCLE.BIN\\", "$Recycle.Bin", true, true},
        MatchCase{"\\$RECYCLE.BIN\\", "backup\\$RECYCLE.BIN", true, false},
        MatchCase{"\\System Volume Information\\", "System Volume Information\\x", false, true},
        MatchCase{"\\.Trash-*\\", ".Trash-1000", true, true},
        MatchCase{"\\.Trash-*\\", ".Trash", true, false},
        MatchCase{"\\lost+found\\", "lost+found", true, true},
        MatchCase{"\\lost+found\\", "home\\lost+found", true, false}));

TEST(ExclusionRulesTest, SeveralRulesEachApplyAndNoneIsNoExclusion) {
  engine::ExclusionRules rules;
  EXPECT_TRUE(rules.Empty());
  EXPECT_FALSE(rules.Excludes("a.tmp", false));
  std::string reason;
  for (const char* rule : {"*.tmp", "\\Temp\\", "Thumbs.db"}) ASSERT_TRUE(rules.Add(rule, reason));
  EXPECT_FALSE(rules.Empty());
  EXPECT_TRUE(rules.Excludes("x\\a.tmp", false));
  EXPECT_TRUE(rules.Excludes("Temp", true));
  EXPECT_TRUE(rules.Excludes("y\\Thumbs.db", false));
  EXPECT_FALSE(rules.Excludes("x\\Temp\\keep.txt", false));
}

TEST(ExclusionRulesTest, RulesThatCannotBeUsedAreRefusedWithTheirReason) {
  struct Bad {
    const char* rule;
    const char* reasonPart;
  };
  for (const Bad& bad : std::vector<Bad>{{"", "vuota"},
                                         {"\\", "solo \\"},
                                         {"\\\\", "solo \\"},
                                         {"a\\\\b", "nome vuoto"},
                                         {"\\..\\", ". e .."},
                                         {"a|b", "carattere |"},
                                         {"c:\\x", "carattere :"},
                                         {"a/b", "carattere /"},
                                         {"\"q\"", "carattere \""},
                                         {"<a>", "carattere <"},
                                         {"tab\there", "controllo"}}) {
    engine::ExclusionRules rules;
    std::string reason;
    EXPECT_FALSE(rules.Add(bad.rule, reason)) << bad.rule;
    EXPECT_NE(reason.find(bad.reasonPart), std::string::npos) << bad.rule << ": " << reason;
    EXPECT_TRUE(rules.Empty()) << bad.rule;
  }
}

// The scan's own way: the cursor goes down and back up, and what can match follows it.
TEST(ExclusionCursorTest, FollowsTheScanDownAndBackUp) {
  engine::ExclusionRules rules;
  std::string reason;
  for (const char* rule : {"\\a\\b\\x.txt", "c\\*.o", "\\top\\"})
    ASSERT_TRUE(rules.Add(rule, reason));
  engine::ExclusionCursor cursor(rules);
  EXPECT_TRUE(cursor.ExcludesDirectory("TOP"));
  EXPECT_FALSE(cursor.ExcludesFile("x.txt"));
  cursor.Enter("a");
  EXPECT_FALSE(cursor.ExcludesDirectory("top"));
  cursor.Enter("b");
  EXPECT_TRUE(cursor.ExcludesFile("x.txt"));
  cursor.Leave();
  EXPECT_FALSE(cursor.ExcludesFile("x.txt"));
  cursor.Enter("c");
  EXPECT_TRUE(cursor.ExcludesFile("m.o"));
  cursor.Leave();
  cursor.Enter("d");
  EXPECT_FALSE(cursor.ExcludesFile("m.o"));
  cursor.Leave();
  cursor.Leave();
  EXPECT_TRUE(cursor.ExcludesDirectory("top"));
  EXPECT_FALSE(cursor.ExcludesFile("m.o"));
}

}  // namespace
