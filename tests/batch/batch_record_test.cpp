// What a batch run leaves for a later look: the record of its outcome in the state directory,
// replaced whole by each run of its target, and trovasco32 --batch-status reading it back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "batch_fixture.h"
#include "platform/runs/run_record.h"

namespace {

using batchtest::BatchFixture;
using testing::HasSubstr;
using testing::Not;

// Starts the program through the fixture's Run and looks at the outcome from two sides: the stored
// record, read in this process with ReadRunRecord, and the text and exit status of a following
// --batch-status. Where the age of a run matters, Earlier writes a record straight into the state
// directory, so that no real cycle is needed. The steps inside a test build on one another: the
// failed and the stopped run are compared with the good run before them.
constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kDay = 24 * 60 * 60;

class BatchRecordTest : public BatchFixture {
 protected:
  // Record and Earlier share this path. It has to be the directory the started program uses for
  // its state, or Record would find nothing after a run and --batch-status would miss what Earlier
  // wrote.
  std::string StateDirectory() const { return tree.Native("state/trovasco32"); }
  // Empty when there is no record for target; the tests use that to show that a run left nothing
  // under another letter.
  std::optional<platform::RunRecord> Record(char target) const {
    return platform::ReadRunRecord(StateDirectory(), target);
  }
  // A record as an earlier run of target left it.
  void Earlier(char target, int status, std::time_t lastSuccess) const {
    platform::RunRecord record;
    record.target = target;
    // One moment serves as both start and end, and the record's own lastSuccess field is not
    // filled in here. With status 0, the age that --batch-status judges therefore follows from the
    // run's own times.
    record.started = record.ended = lastSuccess;
    record.status = status;
    std::string reason;
    // ASSERT_TRUE returns from this helper, not from the calling test: after a failed write the
    // test counts as failed, but its body goes on.
    ASSERT_TRUE(platform::WriteRunRecord(StateDirectory(), record, reason)) << reason;
  }
};

TEST_F(BatchRecordTest, AGoodAFailedAndAStoppedRunEachLeaveTheirOutcome) {
  tree.File("d/usr/a.txt", "alpha", kOld);
  tree.File("d/usr/b.txt", "beta", kOld);
  // Taken before the program starts, as the lower bound for started. The times are whole seconds,
  // so a quick run may have equal values; hence the comparisons with GE.
  const std::time_t before = std::time(nullptr);

  // A good run.
  const auto good = Run({"--batch", "--lists", tree.Native("lists")});
  ASSERT_EQ(good.status, 0) << good.errors;
  auto record = Record('g');
  ASSERT_TRUE(record);
  EXPECT_EQ(record->status, 0);
  EXPECT_EQ(record->source, "d:\\usr\\");
  EXPECT_EQ(record->counts.read, 2);
  EXPECT_EQ(record->counts.copied, 2);
  EXPECT_EQ(record->listsDirectory, tree.Native("lists"));
  EXPECT_GE(record->started, before);
  EXPECT_GE(record->ended, record->started);
  EXPECT_EQ(record->lastSuccess, record->ended);
  const std::time_t goodEnd = record->ended;
  auto status = Run({"--batch-status"});
  EXPECT_EQ(status.status, 0) << status.output;
  EXPECT_THAT(status.output, HasSubstr("g: ultimo ciclo "));
  EXPECT_THAT(status.output, HasSubstr("sorgente d:\\usr\\, riuscito (2 letti, 2 copiati"));
  EXPECT_THAT(status.output, Not(HasSubstr("DA CONTROLLARE")));

  // A failed run: the last good one is still remembered.
  tree.File("d/usr/a.txt", "alpha, newer", kOld + 100);
  // The newer stamp makes a.txt due for copying, and the read-only copy from the first run makes
  // that fail. b.txt is unchanged, which gives 2 read, 0 copied and 1 error.
  tree.SetReadOnly("g/usr/a.txt");
  const auto failed = Run({"--batch"});
  ASSERT_EQ(failed.status, 1) << failed.errors;
  record = Record('g');
  ASSERT_TRUE(record);
  EXPECT_EQ(record->status, 1);
  EXPECT_EQ(record->counts.failed, 1);
  // This run had no --lists, and the folder of the run before is not carried over, unlike
  // lastSuccess.
  EXPECT_EQ(record->listsDirectory, "");
  EXPECT_EQ(record->lastSuccess, goodEnd);
  status = Run({"--batch-status"});
  EXPECT_EQ(status.status, 1);
  EXPECT_THAT(status.output, HasSubstr("1 errori (2 letti, 0 copiati, 1 errori"));
  EXPECT_THAT(status.output, HasSubstr("DA CONTROLLARE"));

  // A stopped run.
  const testsupport::ProgramRun stopped = RunStoppedWhileCopying();
  ASSERT_EQ(stopped.status, 130) << stopped.errors;
  record = Record('g');
  ASSERT_TRUE(record);
  // The record keeps 130, which lets --batch-status say "interrotto"; its own exit status is still
  // 1, as after a failed run.
  EXPECT_EQ(record->status, 130);
  EXPECT_EQ(record->lastSuccess, goodEnd);
  status = Run({"--batch-status"});
  EXPECT_EQ(status.status, 1);
  EXPECT_THAT(status.output, HasSubstr(", interrotto ("));
}

TEST_F(BatchRecordTest, ARunThatCannotStartIsRecordedForTheTargetItNamed) {
  const auto run = Run({"--batch", "--target", "q"});
  ASSERT_EQ(run.status, 2);
  const auto record = Record('q');
  ASSERT_TRUE(record);
  EXPECT_EQ(record->status, 2);
  EXPECT_THAT(record->failure, HasSubstr("la destinazione \"q\""));
  // The q of the command line took the place of the stored target g, so the refusal is filed under
  // q alone.
  EXPECT_FALSE(Record('g'));
  const auto status = Run({"--batch-status"});
  EXPECT_EQ(status.status, 1);
  EXPECT_THAT(status.output, HasSubstr("q: ultimo ciclo "));
  EXPECT_THAT(status.output, HasSubstr("non avviato (la destinazione \"q\""));
  EXPECT_THAT(status.output, HasSubstr("nessun ciclo riuscito -- DA CONTROLLARE"));
}

struct AgeCase {
  const char* name;
  int status;           // of the last run
  std::time_t daysAgo;  // of the last good run
  const char* maxAge;   // --max-age, or nullptr
  int expected;
};

class BatchStatusAgeTest : public BatchRecordTest, public testing::WithParamInterface<AgeCase> {};

TEST_P(BatchStatusAgeTest, EndsWithOneWhenTheLastGoodRunIsTooOldOrTheLastFailed) {
  const AgeCase& c = GetParam();
  // The rows stay clear of the limit itself, as some time passes before the program reads the
  // clock. Without --max-age, 1 day passes and 8 days do not; with "30" the same 8 days pass, and
  // with "2" a run 3 days old is too old.
  Earlier('g', c.status, std::time(nullptr) - c.daysAgo * kDay);
  std::vector<std::string> arguments = {"--batch-status"};
  if (c.maxAge != nullptr) arguments.insert(arguments.end(), {"--max-age", c.maxAge});
  const auto run = Run(arguments);
  EXPECT_EQ(run.status, c.expected) << run.output << run.errors;
  EXPECT_THAT(run.output, HasSubstr("g: ultimo ciclo "));
}

INSTANTIATE_TEST_SUITE_P(Ages, BatchStatusAgeTest,
                         testing::Values(AgeCase{"RecentGood", 0, 1, nullptr, 0},
                                         AgeCase{"GoodButOlderThanAWeek", 0, 8, nullptr, 1},
                                         AgeCase{"OldGoodWithinALongerMaxAge", 0, 8, "30", 0},
                                         AgeCase{"RecentGoodBeyondAShorterMaxAge", 0, 3, "2", 1}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(BatchRecordTest, EachTargetHasItsOwnLineAndNoRecordIsAnAlarm) {
  auto none = Run({"--batch-status"});
  EXPECT_EQ(none.status, 1);
  EXPECT_THAT(none.output, HasSubstr("Nessun ciclo registrato"));

  Earlier('g', 0, std::time(nullptr) - kDay);
  Earlier('h', 1, std::time(nullptr) - kDay);
  const auto both = Run({"--batch-status"});
  // One target in trouble is enough: g had a good run a day ago, but the failed h decides the exit
  // status.
  EXPECT_EQ(both.status, 1);
  const auto g = both.output.find("g: ultimo ciclo");
  const auto h = both.output.find("h: ultimo ciclo");
  ASSERT_NE(g, std::string::npos) << both.output;
  ASSERT_NE(h, std::string::npos) << both.output;
  EXPECT_LT(g, h);
}

TEST_F(BatchRecordTest, MistakesInTheStatusCommandAreUsageErrors) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--batch-status", "--max-age", "sette"},
        std::vector<std::string>{"--batch-status", "--max-age", "-1"},
        std::vector<std::string>{"--batch", "--batch-status"},
        std::vector<std::string>{"--batch", "--max-age", "3"},
        std::vector<std::string>{"--batch-status", "--target", "g"}}) {
    const auto run = Run(arguments);
    EXPECT_EQ(run.status, 2) << arguments.back();
    EXPECT_THAT(run.errors, HasSubstr("--help"));
  }
  EXPECT_TRUE(tree.List("g").empty());
}

TEST_F(BatchRecordTest, ARecordThatCannotBeWrittenNeverChangesTheOutcome) {
  tree.File("d/usr/a.txt", "alpha", kOld);
  // A plain file named state blocks the path, so the directory state/trovasco32 cannot be made
  // below it.
  tree.File("state", "a file where the state directory should be");
  const auto run = Run({"--batch"});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.errors, HasSubstr("esito del ciclo non registrato"));
  EXPECT_EQ(tree.Read("g/usr/a.txt"), "alpha");
}

}  // namespace
