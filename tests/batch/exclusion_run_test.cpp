// Exclusion rules in a batch run: the settings file's rules, --exclude to add some for one run,
// --no-excludes to drop the stored ones, and the counts of what the scans left out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "batch_fixture.h"

namespace {

using batchtest::BatchFixture;
using batchtest::FilesBelow;
using testing::HasSubstr;
using testing::Not;

class ExclusionRunTest : public BatchFixture {
 protected:
  ExclusionRunTest() {
    tree.File("d/usr/a.txt", "a");
    tree.File("d/usr/x.tmp", "x");
    tree.File("d/usr/cache/c.txt", "c");
    tree.File("g/usr/keep.tmp", "kept");
    tree.File("g/usr/old.txt", "orphan");
    Settings("SrcPath=d:\\usr\\\nTrgDrive=g\n[Escludi]\nRegola1=*.tmp\nRegola2=bad|rule\n");
  }
};

TEST_F(ExclusionRunTest, StoredAndGivenRulesApplyAndAnUnusableStoredRuleIsReported) {
  const auto run = Run({"--batch", "--delete-orphans", "--exclude", "\\cache\\"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors,
            "regola di esclusione non usata, [Escludi] Regola2=bad|rule: il carattere | non può "
            "stare in un percorso\n");
  EXPECT_THAT(run.output, HasSubstr("Leggi Sorgente: 1 file, 2 esclusi"));
  EXPECT_THAT(run.output, HasSubstr("Leggi Destinazione: 2 file, 1 esclusi"));
  EXPECT_THAT(run.output, HasSubstr("Riepilogo: 1 file letti, 1 copiati, 0 errori, 1 orfani "
                                    "trovati, 1 cancellati, 0 lasciati, 3 esclusi"));
  // The excluded file on the target is no orphan: it stays, as the rules leave it out.
  EXPECT_EQ(FilesBelow(tree.Native("g/usr")),
            (std::map<std::string, std::string>{{"a.txt", "a"}, {"keep.tmp", "kept"}}));
}

TEST_F(ExclusionRunTest, NoExcludesDropsTheStoredRulesForOneRun) {
  const auto run = Run({"--batch", "--no-excludes"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");  // the stored rules, the unusable one too, are not looked at
  EXPECT_THAT(run.output, HasSubstr("Riepilogo: 3 file letti, 3 copiati, 0 errori, 2 orfani"));
  EXPECT_THAT(run.output, Not(HasSubstr("esclusi")));
  EXPECT_EQ(FilesBelow(tree.Native("g/usr")).size(), 5u);

  // Rules given for the run apply all the same.
  const auto given = Run({"--batch", "--no-excludes", "--exclude", "a.txt"});
  EXPECT_EQ(given.status, 0) << given.errors;
  EXPECT_THAT(given.output, HasSubstr("Riepilogo: 2 file letti, 0 copiati, 0 errori, 2 orfani "
                                      "trovati, 0 cancellati, 0 lasciati, 2 esclusi"));
}

TEST_F(ExclusionRunTest, AnUnusableGivenRuleIsAUsageError) {
  for (const char* rule : {"", "\\", "a:b"}) {
    const auto run = Run({"--batch", "--exclude", rule});
    EXPECT_EQ(run.status, 2) << rule;
    EXPECT_THAT(run.errors, HasSubstr(std::string("--exclude ") + rule + ": ")) << rule;
    EXPECT_FALSE(tree.Exists("g/usr/a.txt")) << rule;
  }
}

}  // namespace
