// A whole cycle under exclusion rules, on real trees: what the rules name is neither read, nor
// copied, nor an orphan, nor deleted, and an excluded directory is never opened.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/jobs/Flist.h"
#include "engine/jobs/Orfani.h"
#include "engine/jobs/Trovasco.h"
#include "engine/jobs/orphan_deletion.h"
#include "support/job_fixture.h"

namespace {

using Rows = std::vector<std::string>;

// Counts the openings of the directories it watches (a look at their entries included) and of
// the files in them.
class OpenWatch {
 public:
  OpenWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~OpenWatch() { close(fd_); }
  void Watch(const std::string& directory) {
    ASSERT_GE(inotify_add_watch(fd_, directory.c_str(), IN_OPEN), 0) << directory;
  }
  int Openings() const {
    alignas(inotify_event) char buffer[4096];
    int openings = 0;
    for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((event->mask & IN_OPEN) != 0) ++openings;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return openings;
  }

 private:
  int fd_;
};

class ExclusionCycleTest : public testsupport::JobFixture {
 protected:
  void SetUp() override {
    std::string reason;
    for (const char* rule : {"*.tmp", "\\cache\\", "Thumbs.db"}) {
      ASSERT_TRUE(exclusions.rules.Add(rule, reason)) << reason;
    }
    exclusions.onExcluded = [this](int excluded) { told.push_back(excluded); };
    controls.frame.exclusions = &exclusions;
  }
  void TearDown() override {
    for (const char* closed : {"src/usr/cache/closed", "dst/usr/cache/closed"}) {
      if (tree.Exists(closed)) chmod(tree.Native(closed).c_str(), 0700);
    }
    JobFixture::TearDown();
  }

  engine::ScanExclusions exclusions;
  std::vector<int> told;
  std::string lastScanRoot;
};

TEST_F(ExclusionCycleTest, ExcludedEntriesAreNeitherReadCopiedOrphanedNorDeleted) {
  tree.File("src/usr/a.txt", "a");
  tree.File("src/usr/x.tmp", "x");
  tree.File("src/usr/sub/b.txt", "b");
  tree.File("src/usr/sub/THUMBS.DB", "t");
  tree.File("src/usr/deeper/cache/e.txt", "e");  // the rule is anchored: this one stays
  // What the scan would find if it went into the excluded directory: a FIFO fails to copy, and a
  // directory without read permission (for a user other than root) cannot be listed.
  tree.File("src/usr/cache/c.txt", "c");
  tree.Fifo("src/usr/cache/pipe");
  tree.File("src/usr/cache/closed/d.txt", "d");
  tree.File("dst/usr/old.txt", "orphan");
  tree.File("dst/usr/keep.tmp", "kept");
  tree.File("dst/usr/sub/Thumbs.db", "kept");
  tree.File("dst/usr/cache/old.txt", "kept");
  tree.Fifo("dst/usr/cache/pipe");
  tree.Dir("dst/usr/cache/closed");
  chmod(tree.Native("src/usr/cache/closed").c_str(), 0);
  chmod(tree.Native("dst/usr/cache/closed").c_str(), 0);
  OpenWatch opened;
  opened.Watch(tree.Native("src/usr/cache"));
  opened.Watch(tree.Native("dst/usr/cache"));

  engine::LeggiSRCClick(controls, "d:\\usr\\", lastScanRoot);
  RunJobs();
  EXPECT_EQ(window.listBoxSRC.Rows(),
            (Rows{"d:\\usr\\a.txt", "d:\\usr\\deeper\\cache\\e.txt", "d:\\usr\\sub\\b.txt"}));
  EXPECT_EQ(window.statusBar.Panel(0), "in attesa di comandi - esclusi: 3");

  engine::ConfrontaClick(controls, "g", false);
  RunJobs();
  EXPECT_EQ(window.listBoxCopiati.Rows(),
            (Rows{"g:\\usr\\a.txt", "g:\\usr\\deeper\\cache\\e.txt", "g:\\usr\\sub\\b.txt"}));
  EXPECT_EQ(window.listBoxError.Rows(), Rows{});
  EXPECT_FALSE(tree.Exists("dst/usr/x.tmp"));
  EXPECT_FALSE(tree.Exists("dst/usr/cache/c.txt"));

  engine::LeggiTRGClick(controls, "d:\\usr\\", "g", lastScanRoot);
  RunJobs();
  EXPECT_EQ(window.listBoxTRG.Rows(), (Rows{"g:\\usr\\a.txt", "g:\\usr\\deeper\\cache\\e.txt",
                                            "g:\\usr\\old.txt", "g:\\usr\\sub\\b.txt"}));
  EXPECT_EQ(window.statusBar.Panel(0), "in attesa di comandi - esclusi: 3");
  EXPECT_EQ(told, (std::vector<int>{3, 3}));

  engine::CercaOrfaniTRGClick(controls, "d:\\usr\\");
  RunJobs();
  EXPECT_EQ(window.listBoxDaCancellare.Rows(), Rows{"g:\\usr\\old.txt"});

  engine::CancellaOrfaniTRGClick(controls, "d:\\usr\\");
  RunJobs();
  EXPECT_EQ(window.listBoxDaCancellare.Rows(), Rows{});
  EXPECT_EQ(window.listBoxError.Rows(), Rows{});
  EXPECT_FALSE(tree.Exists("dst/usr/old.txt"));
  EXPECT_EQ(opened.Openings(), 0) << "an excluded directory or a file in it was opened";
  for (const char* kept : {"dst/usr/keep.tmp", "dst/usr/sub/Thumbs.db", "dst/usr/cache/old.txt"}) {
    EXPECT_EQ(tree.Read(kept), "kept") << kept;
  }
}

// The watch itself must see a scan go into a directory, or its silence above would prove nothing.
TEST_F(ExclusionCycleTest, AScanWithoutRulesOpensEveryDirectoryAndShowsNoCount) {
  controls.frame.exclusions = nullptr;
  tree.File("src/usr/cache/c.txt");
  OpenWatch opened;
  opened.Watch(tree.Native("src/usr/cache"));
  engine::LeggiSRCClick(controls, "d:\\usr\\", lastScanRoot);
  RunJobs();
  EXPECT_EQ(window.listBoxSRC.Rows(), Rows{"d:\\usr\\cache\\c.txt"});
  EXPECT_GT(opened.Openings(), 0);
  EXPECT_EQ(window.statusBar.Panel(0), "in attesa di comandi");
  EXPECT_EQ(told, std::vector<int>{});
}

TEST_F(ExclusionCycleTest, RulesThatLeaveNothingOutShowACountOfNone) {
  tree.File("src/usr/a.txt");
  engine::LeggiSRCClick(controls, "d:\\usr\\", lastScanRoot);
  RunJobs();
  EXPECT_EQ(window.listBoxSRC.Rows(), Rows{"d:\\usr\\a.txt"});
  EXPECT_EQ(window.statusBar.Panel(0), "in attesa di comandi - esclusi: 0");
  EXPECT_EQ(told, std::vector<int>{0});
}

// The job works on the rules as they were at its start, as it does on its root.
TEST_F(ExclusionCycleTest, AScanKeepsTheRulesItStartedWith) {
  tree.File("src/usr/a.tmp");
  tree.File("src/usr/b.txt");
  engine::LeggiSRCClick(controls, "d:\\usr\\", lastScanRoot);
  exclusions.rules = engine::ExclusionRules();
  RunJobs();
  EXPECT_EQ(window.listBoxSRC.Rows(), Rows{"d:\\usr\\b.txt"});
}

// A scan whose thread could not be started has left nothing out: no count is shown or told.
TEST_F(ExclusionCycleTest, AScanThatCouldNotStartShowsAndTellsNoCount) {
  tree.File("src/usr/a.tmp");
  engine::LoopFreeJobHost refusing{[](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }};
  engine::JobControls refusingControls = window.Controls(drives, refusing);
  refusingControls.frame.exclusions = &exclusions;
  EXPECT_THROW(engine::LeggiSRCClick(refusingControls, "d:\\usr\\", lastScanRoot),
               std::system_error);
  EXPECT_EQ(window.listBoxSRC.Colour(), engine::ListColour::Idle);
  EXPECT_EQ(window.statusBar.Panel(0), "in attesa di comandi");
  EXPECT_EQ(told, std::vector<int>{});
}

}  // namespace
