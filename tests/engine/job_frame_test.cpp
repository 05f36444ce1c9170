// The job frame: start-up look, the end as one unit in its order, failures of the body and of
// NextStep, and a program that closes while a job runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/host/TThread.h"
#include "engine/jobs/Flist.h"
#include "engine/jobs/Orfani.h"
#include "engine/jobs/Trovasco.h"
#include "engine/jobs/orphan_deletion.h"
#include "support/job_fixture.h"

namespace {

using testsupport::EventLog;
using testsupport::JobFixture;
using Block = std::vector<std::string>;

// The log cut at the "--" that follows each hand-over: block 0 is what the command did.
std::vector<Block> Blocks(const std::vector<std::string>& entries) {
  // Starts with one open block, so entries before the first "--" have a place to go. A log of "SRC
  // busy", "--", "NextStep", "--" gives {"SRC busy"} and {"NextStep"}.
  std::vector<Block> blocks(1);
  for (const std::string& entry : entries) {
    if (entry == "--") {
      blocks.emplace_back();
    } else {
      blocks.back().push_back(entry);
    }
  }
  // A log that ends in "--" has just opened a block that nothing filled. Dropping it makes back()
  // the last hand-over. An empty log gives no blocks at all, so callers check the size before
  // front() or back().
  if (blocks.back().empty()) blocks.pop_back();
  return blocks;
}

// The members are public because the lambdas in the case tables reach the fixture from outside,
// through a reference.
class JobFrameTest : public JobFixture {
 public:
  std::string editSrc = "d:\\usr\\";
  std::string lastScanRoot;
};

struct EndCase {
  const char* job;
  // Runs before the command and must leave no entry in the log, since block 0 is compared whole
  // with startUp.
  std::function<void(JobFrameTest&)> prepare;
  std::function<void(JobFrameTest&)> start;
  Block startUp;  // what the command does before the first hand-over
  Block endUnit;  // the last hand-over
};

// Adds the parameter through WithParamInterface, because TestWithParam would bring in a second
// ::testing::Test base beside the one from JobFixture.
class JobEndTest : public JobFrameTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(JobEndTest, BusyFromTheCommandUntilTheEndUnitWhichRunsInOrderInOneHandOver) {
  const EndCase& c = GetParam();
  c.prepare(*this);
  c.start(*this);
  // Closes block 0 by hand: the command has returned, and no hand-over has been served yet that
  // could add the mark.
  window.log.Add("--");
  // Holds even if the body has already finished on its own thread, because the job's end needs the
  // serving thread, which is this one and has not served yet.
  EXPECT_TRUE(host.JobRunning());
  RunJobs();
  EXPECT_FALSE(host.JobRunning());

  const std::vector<Block> blocks = Blocks(window.log.Entries());
  // Stops the test here if there are fewer than two blocks, so that front() and back() below exist
  // and are different blocks.
  ASSERT_GE(blocks.size(), 2u);
  EXPECT_EQ(blocks.front(), c.startUp);
  EXPECT_EQ(blocks.back(), c.endUnit);
  // Goes through the blocks strictly between the command and the end: with four blocks, 1 and 2.
  // An idle colour or a NextStep in one of them would mean that part of the end ran in a hand-over
  // of its own.
  for (std::size_t k = 1; k + 1 < blocks.size(); ++k) {
    for (const std::string& entry : blocks[k]) {
      EXPECT_EQ(entry.find(" idle"), std::string::npos) << "block " << k << ": " << entry;
      EXPECT_NE(entry, "NextStep") << "block " << k;
    }
  }
  EXPECT_EQ(window.nextSteps, 1);
  EXPECT_EQ(window.statusBar.Panel(0), "in attesa di comandi");
  EXPECT_EQ(window.statusBar.Panel(1), "");
  EXPECT_TRUE(host.ReportedErrors().empty());
}

// The tail shared by the end units. The entries for panel 1 and the progress end in a space
// because the text logged after the name is empty.
const Block kIdleStatus = {"panel0 in attesa di comandi", "panel1 ", "progress "};

Block Joined(Block head, const Block& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

INSTANTIATE_TEST_SUITE_P(
    EveryJob, JobEndTest,
    ::testing::Values(
        EndCase{"scan",
                [](JobFrameTest& test) { test.tree.File("src/usr/a.txt"); },
                [](JobFrameTest& test) {
                  // The commands are called without engine::, since argument-dependent lookup
                  // finds them through the type of controls.
                  LeggiSRCClick(test.controls, test.editSrc, test.lastScanRoot);
                },
                {"SRC clear", "TRG clear", "Copiati clear", "DaCancellare clear", "Error clear",
                 "SRC busy"},
                Joined({"NextStep", "SRC idle"}, kIdleStatus)},
        EndCase{
            "update",
            [](JobFrameTest& test) {
              test.tree.File("src/usr/a.txt");
              // Fills the list directly instead of scanning first, as a scan's entries would land
              // in block 0 ahead of the update's own. The single row is what makes the end unit
              // show LabelContaCopiati 1.
              test.window.listBoxSRC.SetRows({"d:\\usr\\a.txt"});
            },
            [](JobFrameTest& test) { ConfrontaClick(test.controls, "g", false); },
            {"SRC busy", "Error busy", "Copiati busy", "panel0 Aggiornamento files in corso..."},
            Joined({"NextStep", "LabelContaCopiati 1", "SRC idle", "Error idle", "Copiati idle"},
                   kIdleStatus)},
        EndCase{"orphans",
                [](JobFrameTest& test) { test.window.listBoxTRG.SetRows({"g:\\usr\\old.txt"}); },
                [](JobFrameTest& test) { CercaOrfaniTRGClick(test.controls, test.editSrc); },
                {"TRG busy", "Error busy", "DaCancellare busy",
                 "panel0 Aggiornamento files in corso..."},
                Joined({"NextStep", "LabelContaDaCancellare 1", "TRG idle", "Error idle",
                        "DaCancellare idle"},
                       kIdleStatus)}),
    [](const auto& instance) { return std::string(instance.param.job); });

TEST_F(JobFrameTest, AFailingNextStepLetsTheRestOfTheEndRunAndIsReported) {
  window.nextStepFailure = "Cannot open file /x/Ok.bmp";
  LeggiSRCClick(controls, editSrc, lastScanRoot);
  RunJobs();
  // The end unit is the same as after a success: NextStep is logged although it fails, and the
  // idle colour and status still follow in the same hand-over.
  EXPECT_EQ(Blocks(window.log.Entries()).back(), Joined({"NextStep", "SRC idle"}, kIdleStatus));
  EXPECT_EQ(host.ReportedErrors(), std::vector<std::string>{"Cannot open file /x/Ok.bmp"});
}

// Each step shows how far it has come while it runs; its last count, before its end, is all
// of its rows (the files read, for a scan).
struct ProgressCase {
  const char* job;
  std::function<void(JobFrameTest&)> start;
  // The text after "progress ". The scan shows a bare count, while the steps that work through a
  // list show the count and the total.
  std::string lastProgress;
};

class ProgressTest : public JobFrameTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, TheLastProgressBeforeTheEndCountsEveryRow) {
  for (const char* name : {"a", "b", "c"}) {
    tree.File("src/usr/" + std::string(name) + ".txt");
    tree.File("dst/usr/old/" + std::string(name) + ".txt");
  }
  // Stays empty, so the scan still counts three files, and the three files in the target's old
  // directory have no counterpart in the source.
  tree.Dir("src/usr/old");
  window.listBoxSRC.SetRows({"d:\\usr\\a.txt", "d:\\usr\\b.txt", "d:\\usr\\c.txt"});
  window.listBoxTRG.SetRows({"g:\\usr\\old\\a.txt", "g:\\usr\\old\\b.txt", "g:\\usr\\old\\c.txt"});
  // Gives the deletion its rows without an orphan search before it.
  window.listBoxDaCancellare.SetRows(window.listBoxTRG.Rows());
  GetParam().start(*this);
  RunJobs();
  const std::vector<std::string>& log = window.log.Entries();
  // The search stops at NextStep because the end unit logs an empty "progress " of its own. Taken
  // from the whole log, the last progress would be that one and not "3 / 3".
  const auto end = std::find(log.begin(), log.end(), "NextStep");
  std::vector<std::string> progress;
  for (auto entry = log.begin(); entry != end; ++entry) {
    if (entry->starts_with("progress ")) progress.push_back(*entry);
  }
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), "progress " + GetParam().lastProgress);
  EXPECT_EQ(window.statusBar.Progress(), "");  // an idle window shows none
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, ProgressTest,
    ::testing::Values(
        ProgressCase{"scan",
                     [](JobFrameTest& test) {
                       LeggiSRCClick(test.controls, test.editSrc, test.lastScanRoot);
                     },
                     "3"},
        ProgressCase{"update",
                     [](JobFrameTest& test) { ConfrontaClick(test.controls, "g", false); },
                     "3 / 3"},
        ProgressCase{"orphans",
                     [](JobFrameTest& test) { CercaOrfaniTRGClick(test.controls, test.editSrc); },
                     "3 / 3"},
        ProgressCase{
            "deletion",
            [](JobFrameTest& test) { CancellaOrfaniTRGClick(test.controls, test.editSrc); },
            "3 / 3"}),
    [](const auto& instance) { return std::string(instance.param.job); });

TEST_F(JobFrameTest, ClosingWhileAJobRunsStopsItWithoutFurtherWindowActions) {
  for (int k = 0; k < 40; ++k) tree.File("src/usr/f" + std::to_string(k) + ".txt");
  LeggiSRCClick(controls, editSrc, lastScanRoot);
  // The scan hands its first row over at once, the others later in one batch.
  host.RunUntil([&] { return !window.listBoxSRC.Rows().empty(); });
  // Nothing is served between the return of RunUntil and Close, so these counts are exactly what
  // the window had received when the close came.
  const std::size_t entriesAtClose = window.log.Entries().size();
  const std::size_t rowsAtClose = window.listBoxSRC.Rows().size();
  host.Close();
  host.RunUntilJobsEnd();
  EXPECT_EQ(window.log.Entries().size(), entriesAtClose);
  EXPECT_EQ(window.nextSteps, 0);
  EXPECT_EQ(window.listBoxSRC.Rows().size(), rowsAtClose);
  // Shows that the close came while rows were still missing. With all 40 already in the list, an
  // unchanged row count would prove nothing.
  EXPECT_LT(rowsAtClose, 40u);
}

// A job whose body meets failures in its hand-overs.
class FailingJob final : public engine::TThread {
 public:
  explicit FailingJob(EventLog& log) : log_(log) {}
  // The end is given in the destructor of the final class, where log_ and the captured this are
  // still valid. The unit leaves an "end" entry, so the log shows that the end ran even though the
  // body failed.
  ~FailingJob() override {
    RunEnd(End{.unit =
                   [this] {
                     log_.Add("end");
                     return std::string();
                   },
               .idleLook = [] {}});
  }

 private:
  void Execute() override {
    try {
      // The action throws on the serving thread, and Synchronize throws the failure again here, in
      // the body, where it can be caught like one of its own.
      Synchronize([] { throw std::runtime_error("first"); });
    } catch (const std::runtime_error& error) {
      const std::string text = error.what();
      // Capturing text by reference works because Synchronize does not return until the action has
      // run.
      Synchronize([&] { log_.Add("passed back " + text); });
    }
    // Not caught, so it leaves Execute and ends the body. The next hand-over is never reached,
    // which the missing "never" in the log confirms.
    Synchronize([] { throw std::runtime_error("second"); });
    Synchronize([this] { log_.Add("never"); });
  }

  EventLog& log_;
};

TEST_F(JobFrameTest, AFailureInAHandOverComesBackToTheBodyAndOneThatEndsItIsReported) {
  host.Start(std::make_unique<FailingJob>(window.log));
  host.RunUntilJobsEnd();
  EXPECT_EQ(window.log.Entries(), (std::vector<std::string>{"passed back first", "end"}));
  // "first" is not among the reported errors because the body caught it; "second" is, because it
  // ended the body.
  EXPECT_EQ(host.ReportedErrors(), std::vector<std::string>{"second"});
}

}  // namespace
