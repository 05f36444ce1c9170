// The update pass over a tree far deeper than the process may hold directories open, at low
// open-file limits: the pass's walk, its look-ahead and the copies waiting for their sync share
// the handles, and no row fails for want of one. POSIX only (resource limits).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/jobs/Trovasco.h"
#include "platform/system/unique_fd.h"
#include "support/job_fixture.h"
#include "support/lowered_open_file_limit.h"

namespace {

using Rows = std::vector<std::string>;

constexpr int kDepth = 300;
constexpr std::time_t kNew = 1'600'000'000;

// Calls visit with each level of the chain of directories "l" below dir and its number, in one
// descent (the tree's own helpers go from its root for each path: a deep chain would cost the
// square of its depth); with make, missing levels are made on the way.
void ForEachLevel(const std::string& dir, bool make, const std::function<void(int, int)>& visit) {
  platform::UniqueFd level(open(dir.c_str(), O_PATH | O_DIRECTORY));
  for (int at = 0; at < kDepth && level.Valid(); ++at) {
    if (make) mkdirat(level.Get(), "l", 0755);
    level = platform::UniqueFd(openat(level.Get(), "l", O_PATH | O_DIRECTORY | O_NOFOLLOW));
    if (level.Valid()) visit(level.Get(), at);
  }
}

// Per level of the chain below dir, the content of its file name, or what is wrong with it.
Rows ChainContents(const std::string& dir, const std::string& name) {
  Rows contents;
  ForEachLevel(dir, false, [&](int level, int) {
    const platform::UniqueFd file(openat(level, name.c_str(), O_RDONLY));
    char text[16] = {};
    struct stat info {};
    if (!file.Valid() || fstat(file.Get(), &info) != 0 || read(file.Get(), text, 15) < 0) {
      contents.push_back("unreadable");
    } else if (info.st_mtime != kNew) {
      contents.push_back("not stamped");  // the copy's sync was cut short
    } else {
      contents.push_back(text);
    }
  });
  return contents;
}

class DeepTreeLimitTest : public testsupport::JobFixture {
 protected:
  // Two files at each level of a chain of directories "l": "a.txt" sorts before the deeper
  // levels (the pass goes down), "z.txt" after them (the pass climbs back up, reopening the
  // levels it closed). Each holds its level's number.
  DeepTreeLimitTest() {
    tree.Dir("src/usr");
    ForEachLevel(tree.Native("src/usr"), true, [&](int level, int at) {
      expected.push_back(std::to_string(at));
      for (const char* name : {"a.txt", "z.txt"}) {
        const platform::UniqueFd file(openat(level, name, O_WRONLY | O_CREAT, 0644));
        const timespec stamps[2] = {{kNew, 0}, {kNew, 0}};
        if (write(file.Get(), expected.back().data(), expected.back().size()) < 0 ||
            futimens(file.Get(), stamps) != 0) {
          ADD_FAILURE() << "cannot make " << name << " at level " << at;
        }
      }
    });
  }

  // The rows of name's files, in the source list's order.
  static Rows RowsOf(const std::string& name) {
    Rows rows;
    std::string rowDir = "d:\\usr\\";
    for (int level = 0; level < kDepth; ++level) {
      rowDir += "l\\";
      rows.push_back(rowDir + name);
    }
    if (name > "l") std::reverse(rows.begin(), rows.end());
    return rows;
  }

  // The pass onto target with copiesInFlight copies in flight, with the open-file limit
  // lowered to limit.
  void PassAtLimit(const Rows& rows, const std::string& target, rlim_t limit, int copiesInFlight) {
    drives = tree.Drives({{'d', "src"}, {'g', target}});
    CopiesInFlightOntoTarget(copiesInFlight);
    const testsupport::LoweredOpenFileLimit lowered(limit);
    window.listBoxSRC.SetRows(rows);
    engine::ConfrontaClick(controls, "g", false);
    RunJobs();
  }

  Rows expected;  // per level, the content of its files
};

TEST_F(DeepTreeLimitTest, EveryFileIsCopiedWithinALowOpenFileLimit) {
  struct Case {
    const char* name;
    rlim_t limit;
    int copiesInFlight;  // each with a walk and a look-ahead of its own
  };
  const Case cases[] = {{"a.txt", 64, 1},  {"a.txt", 128, 1}, {"z.txt", 64, 1},
                        {"z.txt", 128, 1}, {"a.txt", 64, 4},  {"z.txt", 128, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.limit) + ", " +
                 std::to_string(c.copiesInFlight) + " in flight");
    const Rows rows = RowsOf(c.name);
    Rows targets;
    for (const std::string& row : rows) targets.push_back("g" + row.substr(1));
    const std::string target =
        "dst-" + std::to_string(c.limit) + "-" + std::to_string(c.copiesInFlight) + "-" + c.name;
    // Onto an empty target, then twice more over copies made out of date: the copies, the
    // look-ahead and the walks meet at other moments each time.
    for (int pass = 0; pass < 3; ++pass) {
      PassAtLimit(rows, target, c.limit, c.copiesInFlight);
      const Rows& failed = window.listBoxError.Rows();
      ASSERT_TRUE(failed.empty()) << failed.size() << " rows failed, the first at level "
                                  << std::count(failed[0].begin(), failed[0].end(), '\\') - 2
                                  << ": " << window.listBoxError.Reasons()[0];
      ASSERT_TRUE(window.listBoxCopiati.Rows() == targets);
      ASSERT_EQ(ChainContents(tree.Native(target + "/usr"), c.name), expected);
      ForEachLevel(tree.Native(target + "/usr"), false, [&](int level, int) {
        const timespec old[2] = {{0, UTIME_OMIT}, {0, 0}};
        utimensat(level, c.name, old, 0);
      });
    }
  }
}

}  // namespace
