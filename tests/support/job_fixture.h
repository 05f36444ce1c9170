#pragma once
// The common frame of the engine's job tests: a temporary tree whose "src" stands for drive d and
// whose "dst" stands for drive g, the plain window, and the loop-free host, on the test's thread.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/host/job_controls.h"
#include "engine/host/loop_free_job_host.h"
#include "plain_window.h"
#include "platform/drives/drive_table.h"
#include "temp_tree.h"

namespace testsupport {

class JobFixture : public ::testing::Test {
 public:
  // Public, so that tables of cases can prepare and start jobs through it.
  void TearDown() override { EXPECT_EQ(window.log.OffThreadCalls(), 0); }

  // Runs the jobs' hand-overs to the end, logging "--" after each one, so that a test can see
  // which actions shared one hand-over.
  void RunJobs() {
    host.RunUntil([this] {
      window.log.Add("--");
      return false;
    });
  }

  // The window's actions logged from entry from on, without the hand-over marks, the progress
  // texts and the counters that grow while a job runs: what depends on timing.
  std::vector<std::string> WindowActionsSince(std::size_t from) const {
    const std::vector<std::string>& log = window.log.Entries();
    std::vector<std::string> actions;
    bool ended = false;
    for (std::size_t at = from; at < log.size(); ++at) {
      const std::string& entry = log[at];
      if (entry == "NextStep") ended = true;
      const bool liveCounter = !ended && entry.starts_with("LabelConta");
      if (entry == "--" || entry.starts_with("progress") || liveCounter) continue;
      actions.push_back(entry);
    }
    return actions;
  }

  // Onto drive g, the update pass keeps count copies in flight.
  void CopiesInFlightOntoTarget(int count) { drives = WithCopiesInFlight(drives, 'g', count); }

  // Declared in this order so that the host, going first, ends every job before the window and
  // the drives it uses go.
  TempTree tree;
  platform::DriveTable drives = tree.Drives({{'d', "src"}, {'g', "dst"}});
  PlainWindow window;
  // Bound to the host declared below: only a reference is kept here.
  engine::JobControls controls = window.Controls(drives, host);
  engine::LoopFreeJobHost host;
};

}  // namespace testsupport
