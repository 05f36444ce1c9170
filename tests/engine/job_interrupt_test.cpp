// An interrupted job: each of the five ends at its next check, its lists tell what it did up to
// there, its end keeps the workflow's step and says "interrotto"; the same command started again
// runs to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "engine/jobs/Flist.h"
#include "engine/jobs/Orfani.h"
#include "engine/jobs/Trovasco.h"
#include "engine/jobs/orphan_deletion.h"
#include "engine/jobs/versions_run.h"
#include "support/job_fixture.h"

namespace {

using Rows = std::vector<std::string>;

constexpr int kFiles = 300;
constexpr std::time_t kStamp = 1600000000;
constexpr char kRunFolder[] = "2026-12-19 170000";

// A host that interrupts its jobs the checks-th time one of them asks whether to stop: mid-way,
// at a point that moves only with the job's own work.
class InterruptingHost final : public engine::LoopFreeJobHost {
 public:
  explicit InterruptingHost(int checks) : checks_(checks) {}
  bool Closing() const override {
    if (++asked_ == checks_) self_->Interrupt();
    return LoopFreeJobHost::Closing();
  }

 private:
  InterruptingHost* const self_ = this;
  const int checks_;
  mutable std::atomic<int> asked_{0};
};

// "usr/d<k>/f<n>.txt" for the kFiles files, spread over three directories.
std::string FileName(int n) {
  return "usr/d" + std::to_string(n % 3) + "/f" + std::to_string(n) + ".txt";
}
std::string RowOn(char drive, const std::string& name) {
  std::string row = std::string(1, drive) + ":\\" + name;
  for (char& c : row) c = c == '/' ? '\\' : c;
  return row;
}
std::string NameOf(const std::string& row) {
  std::string name = row.substr(3);
  for (char& c : name) c = c == '\\' ? '/' : c;
  return name;
}

class JobInterruptTest : public testsupport::JobFixture {
 public:
  engine::JobControls Interrupting(InterruptingHost& hooked) {
    return window.Controls(drives, hooked);
  }
  std::string lastScanRoot;
  int deletedBefore = 0;  // by the interrupted deletion
};

struct InterruptCase {
  const char* name;
  std::function<void(JobInterruptTest&)> prepare;
  std::function<void(JobInterruptTest&, const engine::JobControls&)> start;
  // What the lists and the drives tell: after the interrupted run (whole false) a part of the
  // work, truthfully shown; after the run that follows (whole true) all of it.
  std::function<void(JobInterruptTest&, bool whole)> check;
};

class JobInterruptCaseTest : public JobInterruptTest,
                             public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(JobInterruptCaseTest, EndsAtItsNextCheckKeepsTheStepAndRunsWholeWhenStartedAgain) {
  const InterruptCase& c = GetParam();
  c.prepare(*this);
  InterruptingHost hooked(40);
  const engine::JobControls interrupting = Interrupting(hooked);
  c.start(*this, interrupting);
  hooked.RunUntilJobsEnd();
  EXPECT_EQ(window.nextSteps, 0);
  EXPECT_EQ(window.stoppedSteps, 1);
  EXPECT_EQ(window.statusBar.Panel(0), "interrotto");
  EXPECT_TRUE(hooked.ReportedErrors().empty());
  for (const testsupport::PlainTextList* list :
       {&window.listBoxSRC, &window.listBoxTRG, &window.listBoxCopiati, &window.listBoxError,
        &window.listBoxDaCancellare}) {
    EXPECT_EQ(list->Colour(), engine::ListColour::Idle);
  }
  {
    SCOPED_TRACE("interrupted");
    c.check(*this, false);
  }

  // Started again (the interrupt was asked before), the job goes to its end and the step on. The
  // window takes back the word of the stop before a command, as the deletion writes none.
  window.statusBar.SetPanel(0, "in attesa di comandi");
  c.start(*this, interrupting);
  hooked.RunUntilJobsEnd();
  EXPECT_EQ(window.nextSteps, 1);
  EXPECT_EQ(window.stoppedSteps, 1);
  EXPECT_EQ(window.statusBar.Panel(0).rfind("in attesa di comandi", 0), 0u);
  SCOPED_TRACE("whole");
  c.check(*this, true);
}

void SourceFiles(JobInterruptTest& test) {
  for (int n = 0; n < kFiles; ++n) test.tree.File("src/" + FileName(n), FileName(n), kStamp);
}

// Orphans on g, their source directories still there.
void Orphans(JobInterruptTest& test) {
  for (int n = 0; n < kFiles; ++n) test.tree.File("dst/" + FileName(n), "orphan");
  for (int d = 0; d < 3; ++d) test.tree.Dir("src/usr/d" + std::to_string(d));
}

Rows OrphanRows() {
  Rows rows;
  for (int n = 0; n < kFiles; ++n) rows.push_back(RowOn('g', FileName(n)));
  return rows;
}

// The orphan list holds the orphans still on the disk, and no other; the rest are gone, or in
// the run folder with versions on.
void CheckDeletion(JobInterruptTest& test, bool whole, bool versions) {
  const Rows left = test.window.listBoxDaCancellare.Rows();
  if (whole) {
    EXPECT_TRUE(left.empty());
  } else {
    EXPECT_GT(left.size(), 0u);
    EXPECT_LT(left.size(), static_cast<std::size_t>(kFiles));
  }
  int gone = 0;
  for (int n = 0; n < kFiles; ++n) {
    const bool listed = std::find(left.begin(), left.end(), RowOn('g', FileName(n))) != left.end();
    EXPECT_EQ(test.tree.Exists("dst/" + FileName(n)), listed) << FileName(n);
    if (versions && !listed) {
      EXPECT_EQ(
          test.tree.Read("dst/Trovasco32-versioni/" + std::string(kRunFolder) + "/" + FileName(n)),
          "orphan");
    }
    if (!listed) ++gone;
  }
  EXPECT_TRUE(test.window.listBoxError.Rows().empty());
  // The note counts this run's deletions: the first run's, then the rest.
  const int thisRun = whole ? kFiles - test.deletedBefore : gone;
  std::string note = engine::DeletionNote(thisRun, 0, 0, 0);
  if (versions) note += " - in versioni: " + std::to_string(thisRun);
  EXPECT_EQ(test.window.statusBar.Panel(1), note);
  test.deletedBefore = gone;
}

// Source files due over old targets, all listed.
void DueCopies(JobInterruptTest& test) {
  SourceFiles(test);
  for (int n = 0; n < kFiles; ++n) test.tree.File("dst/" + FileName(n), "old", kStamp - 60);
  Rows rows;
  for (int n = 0; n < kFiles; ++n) rows.push_back(RowOn('d', FileName(n)));
  std::sort(rows.begin(), rows.end());
  test.window.listBoxSRC.SetRows(rows);
}

void StartPass(JobInterruptTest&, const engine::JobControls& controls) {
  engine::ConfrontaClick(controls, "g", true);
}

void CheckPass(JobInterruptTest& test, bool whole) {
  // A handled row leaves the source list for the copied one; every target is its old file
  // or a whole copy, and a listed copy is its source's.
  const Rows copied = test.window.listBoxCopiati.Rows();
  const Rows left = test.window.listBoxSRC.Rows();
  EXPECT_EQ(left.empty(), whole);
  if (!whole) {
    EXPECT_EQ(copied.size() + left.size(), static_cast<std::size_t>(kFiles));
  }
  for (const std::string& row : copied) {
    EXPECT_EQ(test.tree.Read("dst/" + NameOf(row)), NameOf(row)) << row;
  }
  for (int n = 0; n < kFiles; ++n) {
    const std::string target = test.tree.Read("dst/" + FileName(n));
    EXPECT_TRUE(target == "old" || target == FileName(n)) << FileName(n);
  }
  for (int d = 0; d < 3; ++d) {
    for (const std::string& name : test.tree.List("dst/usr/d" + std::to_string(d))) {
      EXPECT_FALSE(name.starts_with(".trovasco32-")) << name;
    }
  }
  // The copy that the stop cut, if any, failed as a copy does, and is still to do.
  const Rows errors = test.window.listBoxError.Rows();
  EXPECT_LE(errors.size(), whole ? 0u : 1u);
  for (const std::string& row : errors) {
    EXPECT_NE(std::find(left.begin(), left.end(), row), left.end()) << row;
    EXPECT_EQ(test.tree.Read("dst/" + NameOf(row)), "old") << row;
  }
}

const InterruptCase kCases[] = {
    {"SourceRead", SourceFiles,
     [](JobInterruptTest& test, const engine::JobControls& controls) {
       engine::LeggiSRCClick(controls, "d:\\usr\\", test.lastScanRoot);
     },
     [](JobInterruptTest& test, bool whole) {
       const Rows rows = test.window.listBoxSRC.Rows();
       if (whole) {
         EXPECT_EQ(rows.size(), static_cast<std::size_t>(kFiles));
       } else {
         EXPECT_GT(rows.size(), 0u);
         EXPECT_LT(rows.size(), static_cast<std::size_t>(kFiles));
       }
       for (const std::string& row : rows) EXPECT_TRUE(test.tree.Exists("src/" + NameOf(row)));
     }},
    {"UpdatePass", DueCopies, StartPass, CheckPass},
    {"UpdatePassWithCopiesInFlight",
     [](JobInterruptTest& test) {
       test.CopiesInFlightOntoTarget(4);
       DueCopies(test);
     },
     StartPass, CheckPass},
    {"TargetRead",
     [](JobInterruptTest& test) {
       for (int n = 0; n < kFiles; ++n) test.tree.File("dst/" + FileName(n), "copy");
     },
     [](JobInterruptTest& test, const engine::JobControls& controls) {
       engine::LeggiTRGClick(controls, "d:\\usr\\", "g", test.lastScanRoot);
     },
     [](JobInterruptTest& test, bool whole) {
       const Rows rows = test.window.listBoxTRG.Rows();
       EXPECT_EQ(rows.size() == static_cast<std::size_t>(kFiles), whole) << rows.size();
       EXPECT_GT(rows.size(), 0u);
       for (const std::string& row : rows) EXPECT_TRUE(test.tree.Exists("dst/" + NameOf(row)));
     }},
    {"OrphanSearch",
     [](JobInterruptTest& test) {
       Orphans(test);
       test.window.listBoxTRG.SetRows(OrphanRows());
     },
     [](JobInterruptTest& test, const engine::JobControls& controls) {
       test.window.listBoxDaCancellare.Clear();
       engine::CercaOrfaniTRGClick(controls, "d:\\usr\\");
     },
     [](JobInterruptTest& test, bool whole) {
       // The orphans found up to the stop, in the target list's order.
       const Rows found = test.window.listBoxDaCancellare.Rows();
       const Rows all = OrphanRows();
       EXPECT_EQ(found.size() == all.size(), whole) << found.size();
       EXPECT_GT(found.size(), 0u);
       EXPECT_EQ(found, Rows(all.begin(), all.begin() + static_cast<long>(found.size())));
     }},
    {"OrphanDeletion",
     [](JobInterruptTest& test) {
       Orphans(test);
       test.window.listBoxDaCancellare.SetRows(OrphanRows());
     },
     [](JobInterruptTest&, const engine::JobControls& controls) {
       engine::CancellaOrfaniTRGClick(controls, "d:\\usr\\");
     },
     [](JobInterruptTest& test, bool whole) { CheckDeletion(test, whole, false); }},
    {"OrphanDeletionIntoVersions",
     [](JobInterruptTest& test) {
       Orphans(test);
       test.window.listBoxDaCancellare.SetRows(OrphanRows());
     },
     [](JobInterruptTest&, const engine::JobControls& controls) {
       engine::CancellaOrfaniTRGClick(controls, "d:\\usr\\", engine::VersionsRun{7, kRunFolder});
     },
     [](JobInterruptTest& test, bool whole) { CheckDeletion(test, whole, true); }},
};

INSTANTIATE_TEST_SUITE_P(EveryJob, JobInterruptCaseTest, ::testing::ValuesIn(kCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// An interrupt touches only the jobs that run when it is asked: one started after it is left to
// its end, and one that never ran has no end to keep.
TEST_F(JobInterruptTest, ReachesOnlyTheJobsRunningWhenAsked) {
  SourceFiles(*this);
  host.Interrupt();
  engine::LeggiSRCClick(controls, "d:\\usr\\", lastScanRoot);
  RunJobs();
  EXPECT_EQ(window.nextSteps, 1);
  EXPECT_EQ(window.stoppedSteps, 0);
  EXPECT_EQ(window.listBoxSRC.Count(), kFiles);
  EXPECT_EQ(window.statusBar.Panel(0), "in attesa di comandi");
}

}  // namespace
