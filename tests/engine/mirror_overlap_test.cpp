// The source directory and its mirror on the target drive keep apart, whichever way leads to
// them: two letters, a link or a bind mount onto one folder is still one folder. POSIX only
// (links, bind mounts).
#include "engine/paths/mirror_overlap.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "support/temp_tree.h"

namespace {

// Letters bound to directories of the tree, which need not exist.
platform::DriveTable Letters(const testsupport::TempTree& tree,
                             const std::vector<std::pair<char, std::string>>& letters) {
  std::vector<platform::Drive> drives;
  for (const auto& [letter, relative] : letters) {
    platform::Drive drive;
    drive.letter = letter;
    drive.root = tree.Native(relative);
    drives.push_back(drive);
  }
  return platform::DriveTable(std::move(drives));
}

// refusal begins with expected; an empty expected: there is none.
void ExpectRefusal(const std::string& refusal, const std::string& expected) {
  if (expected.empty()) {
    EXPECT_EQ(refusal, "");
  } else {
    EXPECT_EQ(refusal.substr(0, expected.size()), expected) << refusal;
  }
}

constexpr char kSameFolder[] =
    "la sorgente d:\\usr\\ e la destinazione g:\\usr\\ sono la stessa directory";
constexpr char kTargetInside[] = "la destinazione g:\\usr\\ è dentro la sorgente d:\\usr\\";

struct OverlapCase {
  const char* name;
  std::vector<std::pair<char, std::string>> letters;  // d is the source's drive, g the target
  std::string refusal;  // the start of the refusal; empty: the two keep apart
};

TEST(MirrorOverlapTest, OneFolderOrOneInsideTheOtherIsRefused) {
  const std::vector<OverlapCase> cases = {
      {"apart", {{'d', "src"}, {'g', "dst"}}, ""},
      {"two letters for one folder", {{'d', "src"}, {'g', "src"}}, kSameFolder},
      {"a letter for a link to the source's drive",
       {{'d', "src"}, {'g', "link-to-src"}},
       kSameFolder},
      {"the target inside the source, not made yet",
       {{'d', "src"}, {'g', "src/usr/bk"}},
       kTargetInside},
      {"the source inside the target",
       {{'d', "t/usr/x"}, {'g', "t"}},
       "la sorgente d:\\usr\\ è dentro la destinazione g:\\usr\\"},
      {"the source below the target's root, outside the mirror", {{'d', "t/data"}, {'g', "t"}}, ""},
      {"a target whose name only begins like the source's", {{'d', "m"}, {'g', "m/usr2"}}, ""},
  };
  for (const OverlapCase& test : cases) {
    SCOPED_TRACE(test.name);
    testsupport::TempTree tree;
    for (const char* directory :
         {"src/usr/bk", "dst", "t/usr/x/usr", "t/data/usr", "m/usr", "m/usr2"}) {
      tree.Dir(directory);
    }
    tree.Symlink("link-to-src", tree.Native("src"));
    ExpectRefusal(engine::MirrorOverlap(Letters(tree, test.letters), "d:\\usr\\", "g"),
                  test.refusal);
  }
}

// A folder bound elsewhere with mount --bind, taken away when the test ends.
class BindMount {
 public:
  BindMount(const std::string& from, const std::string& onto) : onto_(onto) {
    bound_ = mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) == 0;
  }
  ~BindMount() {
    if (bound_) umount2(onto_.c_str(), MNT_DETACH);
  }
  bool Bound() const { return bound_; }

 private:
  std::string onto_;
  bool bound_ = false;
};

// A bind mount shows a folder of a volume at another place: the place inside the volume counts.
TEST(MirrorOverlapTest, ABindMountLeadsToTheFolderItShows) {
  if (geteuid() != 0) GTEST_SKIP() << "a bind mount needs root";
  testsupport::TempTree tree;
  for (const char* directory : {"src/usr/bk", "whole", "part", "dst"}) tree.Dir(directory);
  const BindMount whole(tree.Native("src"), tree.Native("whole"));
  const BindMount part(tree.Native("src/usr/bk"), tree.Native("part"));
  ASSERT_TRUE(whole.Bound() && part.Bound());
  const struct {
    const char* target;
    const char* refusal;
  } cases[] = {{"whole", kSameFolder}, {"part", kTargetInside}, {"dst", ""}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.target);
    ExpectRefusal(
        engine::MirrorOverlap(Letters(tree, {{'d', "src"}, {'g', test.target}}), "d:\\usr\\", "g"),
        test.refusal);
  }
}

}  // namespace
