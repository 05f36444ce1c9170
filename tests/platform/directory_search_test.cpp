/*
 * Searches a temporary folder tree, bound to drive d, and compares the names, attributes, sizes
 * and times that come back with fixed expectations. Search runs a DirectorySearch to its end and
 * gathers the entries in a map; Names reduces that map to a sorted list, so the order in which the
 * file system lists a folder never matters. The fixture builds the same set of plain, hidden,
 * read-only, linked and special entries before each of its tests, and some tests add more. The
 * mount point test at the end works on the machine's own root instead and skips itself where /proc
 * is not a separate file system.
 */
#include "platform/walking/directory_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "platform/system/dos_time.h"
#include "support/temp_tree.h"

namespace {

using platform::DirectorySearch;
using platform::FileEntry;

// Every entry a search yields, by name.
std::map<std::string, FileEntry> Search(
    const platform::DriveTable& drives, const std::string& pattern, std::uint32_t mask,
    DirectorySearch::Detail detail = DirectorySearch::Detail::Full) {
  std::map<std::string, FileEntry> found;
  DirectorySearch search(drives, pattern, mask, detail);
  FileEntry entry;
  while (search.Next(entry)) {
    // Checked before the assignment below, which would silently merge an entry reported twice into
    // one.
    EXPECT_EQ(found.count(entry.name), 0u) << entry.name;
    found[entry.name] = entry;
  }
  EXPECT_FALSE(search.Next(entry));  // stays at its end
  return found;
}

// The map iterates in byte order, so an expected list must be written in that order: "." before
// "..", and "README" before "a.txt" because capitals sort first.
std::vector<std::string> Names(const std::map<std::string, FileEntry>& found) {
  std::vector<std::string> names;
  for (const auto& [name, entry] : found) names.push_back(name);
  return names;
}

// One folder with an entry of each kind the filters tell apart. Tests may add files after SetUp
// has built the drive table and still find them, because the folder is read when the search runs.
class DirectorySearchTest : public testing::Test {
 protected:
  void SetUp() override {
    tree.File("d/usr/README", "1234567");
    tree.File("d/usr/a.txt");
    tree.File("d/usr/.profile");
    tree.Dir("d/usr/sub");
    tree.Dir("d/usr/.hiddendir");
    // Link targets are relative to the link's own folder, so linkfile and linkdir lead to entries
    // made here, while nothing named "nowhere" exists and dangling leads to none.
    tree.Symlink("d/usr/linkfile", "a.txt");
    tree.Symlink("d/usr/linkdir", "sub");
    tree.Symlink("d/usr/dangling", "nowhere");
    tree.Fifo("d/usr/pipe");
    tree.File("d/usr/locked.txt");
    tree.SetReadOnly("d/usr/locked.txt");
    drives = tree.Drives({{'d', "d"}});
  }

  testsupport::TempTree tree;
  platform::DriveTable drives;
};

// A search mask and the names it must admit, listed in the byte order that Names returns.
struct MaskCase {
  std::uint32_t mask;
  std::vector<std::string> names;
};

class MaskTest : public DirectorySearchTest, public testing::WithParamInterface<MaskCase> {};

TEST_P(MaskTest, FiltersByHiddenSystemAndDirectoryBits) {
  EXPECT_EQ(Names(Search(drives, "d:\\usr\\*.*", GetParam().mask)), GetParam().names);
}

// A listing of names and kinds admits the same entries with the same filtered bits; only what
// it does not examine (time, size, read-only) is left out for plain files.
TEST_P(MaskTest, NamesAndKindsAdmitTheSameEntries) {
  const auto full = Search(drives, "d:\\usr\\*.*", GetParam().mask);
  const auto names =
      Search(drives, "d:\\usr\\*.*", GetParam().mask, DirectorySearch::Detail::NamesAndKinds);
  ASSERT_EQ(Names(names), GetParam().names);
  for (const auto& [name, entry] : names) {
    // at() throws if the full listing lacks the name, so an entry that only the short listing
    // admits fails here as well.
    EXPECT_EQ(entry.attributes & ~platform::kReadOnly,
              full.at(name).attributes & ~platform::kReadOnly)
        << name;
  }
}

// 63 admits everything. 39 is 63 without 16 and 8, and loses exactly the directories: the two dot
// entries, .hiddendir and sub. 16 brings back sub, but not .hiddendir or the dot entries, since
// those are hidden too and each filtered bit of an entry must be in the mask. Plain files come
// even with 0, and so does locked.txt: being read-only never keeps an entry out.
INSTANTIATE_TEST_SUITE_P(Masks, MaskTest,
                         testing::Values(MaskCase{63,
                                                  {".", "..", ".hiddendir", ".profile", "README",
                                                   "a.txt", "dangling", "linkdir", "linkfile",
                                                   "locked.txt", "pipe", "sub"}},
                                         MaskCase{39,
                                                  {".profile", "README", "a.txt", "dangling",
                                                   "linkdir", "linkfile", "locked.txt", "pipe"}},
                                         MaskCase{16, {"README", "a.txt", "locked.txt", "sub"}},
                                         MaskCase{0, {"README", "a.txt", "locked.txt"}}));

TEST_F(DirectorySearchTest, ReportsAttributesSizeAndTime) {
  const auto found = Search(drives, "d:\\usr\\*.*", 63);
  using namespace platform;
  // A leading dot makes an entry hidden, "." and ".." included. A link is a system entry whatever
  // it points to, so linkdir has no directory bit although sub is a directory.
  const std::map<std::string, std::uint32_t> expected = {{".", kDirectory | kHidden},
                                                         {"..", kDirectory | kHidden},
                                                         {".hiddendir", kDirectory | kHidden},
                                                         {".profile", kHidden},
                                                         {"README", 0},
                                                         {"a.txt", 0},
                                                         {"dangling", kSystem},
                                                         {"linkdir", kSystem},
                                                         {"linkfile", kSystem},
                                                         {"locked.txt", kReadOnly},
                                                         {"pipe", kSystem},
                                                         {"sub", kDirectory}};
  // Walks the expected names only, so an extra entry would pass unnoticed here; the case of mask
  // 63 in MaskTest compares the whole list.
  for (const auto& [name, attributes] : expected) {
    ASSERT_EQ(found.count(name), 1u) << name;
    EXPECT_EQ(found.at(name).attributes, attributes) << name;
  }
  EXPECT_EQ(found.at("README").size, 7u);
  // The expected time comes from the same native file through PackDosTime, which needs no fixed
  // clock and ties the search to that packing.
  struct stat info {};
  ASSERT_EQ(stat(tree.Native("d/usr/README").c_str(), &info), 0);
  EXPECT_EQ(found.at("README").time, platform::PackDosTime(info.st_mtime));
}

TEST_F(DirectorySearchTest, DriveRootListsNoDotEntries) {
  tree.File("d/top.txt");
  EXPECT_EQ(Names(Search(drives, "d:\\*.*", 63)), (std::vector<std::string>{"top.txt", "usr"}));
}

// Without a wildcard the search yields the named entry alone: a directory gives itself and not its
// contents.
TEST_F(DirectorySearchTest, ExactPathGivesThatEntryOnly) {
  const auto file = Search(drives, "d:\\usr\\README", 63);
  ASSERT_EQ(Names(file), std::vector<std::string>{"README"});
  EXPECT_EQ(file.at("README").size, 7u);
  EXPECT_EQ(Names(Search(drives, "d:\\usr\\sub", 63)), std::vector<std::string>{"sub"});
  EXPECT_EQ(Search(drives, "d:\\usr\\sub", 63).at("sub").attributes, platform::kDirectory);
  // The link itself, never its target: a dangling link is found, as a system entry.
  EXPECT_EQ(Search(drives, "d:\\usr\\dangling", 63).at("dangling").attributes, platform::kSystem);
  // The mask filters an exact path as it does a listing. 16 lacks the system and hidden bits, so
  // the link and .profile are not found although both exist.
  EXPECT_TRUE(Search(drives, "d:\\usr\\dangling", 16).empty());
  EXPECT_TRUE(Search(drives, "d:\\usr\\.profile", 16).empty());
  EXPECT_TRUE(Search(drives, "d:\\usr\\missing", 63).empty());
}

// A final "." yields the folder under its own name, "usr", and not as an entry called ".".
TEST_F(DirectorySearchTest, DotGivesTheDirectoryItself) {
  EXPECT_EQ(Names(Search(drives, "d:\\usr\\.", 16)), std::vector<std::string>{"usr"});
  EXPECT_EQ(Search(drives, "d:\\usr\\.", 16).at("usr").attributes, platform::kDirectory);
  EXPECT_EQ(Search(drives, "d:\\.", 16).size(), 1u);    // the drive's root
  EXPECT_EQ(Search(drives, "d:\\\\.", 16).size(), 1u);  // root of a file in the root
  // The folder's own attributes still meet the mask: .hiddendir is hidden, so 16 refuses it and 63
  // lets it through.
  EXPECT_TRUE(Search(drives, "d:\\usr\\.hiddendir\\.", 16).empty());
  EXPECT_EQ(Search(drives, "d:\\usr\\.hiddendir\\.", 63).size(), 1u);
  EXPECT_TRUE(Search(drives, "d:\\usr\\linkdir\\.", 63).empty());  // a link is no directory
  EXPECT_TRUE(Search(drives, "d:\\usr\\a.txt\\.", 63).empty());
  EXPECT_TRUE(Search(drives, "d:\\nothing\\.", 63).empty());
}

TEST_F(DirectorySearchTest, LinkedDirectoryIsNotListedThrough) {
  EXPECT_TRUE(Search(drives, "d:\\usr\\linkdir\\*.*", 63).empty());
  // The contrast case: sub holds no files, so it is its dot entries that make this listing
  // non-empty.
  EXPECT_FALSE(Search(drives, "d:\\usr\\sub\\*.*", 63).empty());
}

TEST_F(DirectorySearchTest, DriveRootMayBeALink) {
  // A link is refused below a drive but followed as the drive's root, so g shows the contents of
  // the folder d.
  tree.Symlink("rootlink", "d");
  const platform::DriveTable linked = tree.Drives({{'g', "rootlink"}});
  EXPECT_EQ(Names(Search(linked, "g:\\*.*", 16)), std::vector<std::string>{"usr"});
  EXPECT_EQ(Search(linked, "g:\\.", 16).size(), 1u);
}

// A character that a path cannot hold becomes the code point 0xF000 plus its own code: ':' (0x3A)
// becomes U+F03A, '?' (0x3F) U+F03F and a tab (0x09) U+F009, each three bytes in UTF-8. The
// literals are split after an escape because "\xBAb" would read the b as one more hex digit.
TEST_F(DirectorySearchTest, NamesThePathFormCannotHoldAreMapped) {
  tree.File("d/odd/a:b?.txt", "x");
  tree.File("d/odd/tab\there");
  tree.File(
      "d/odd/already\xEF\x80\xBA"
      "mapped");  // holds the stand-in of ':', so it cannot be told apart: left out
  // Mask 39 leaves directories out, so the list holds no dot entries.
  const auto found = Search(drives, "d:\\odd\\*.*", 39);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"a\xEF\x80\xBA"
                                                    "b\xEF\x80\xBF.txt",
                                                    "tab\xEF\x80\x89"
                                                    "here"}));
  // The mapped name leads back to the one native file.
  const auto exact = Search(drives,
                            "d:\\odd\\a\xEF\x80\xBA"
                            "b\xEF\x80\xBF.txt",
                            63);
  ASSERT_EQ(exact.size(), 1u);
  EXPECT_EQ(exact.begin()->second.size, 1u);
  EXPECT_TRUE(Search(drives, "d:\\odd\\a:b?.txt", 63).empty());  // raw characters name nothing
}

// Each pattern must end in an empty result and not in an error: no drive or an unknown one, no
// name after the folder, a missing folder, a file used as a folder, "..", and names longer than
// the file system accepts.
TEST_F(DirectorySearchTest, BadPatternsFindNothing) {
  for (const std::string& pattern : std::vector<std::string>{
           "", "*.*", "d:*.*", "d:", "d:\\", "d:\\usr\\", "x:\\*.*", "d:\\missing\\*.*",
           "d:\\usr\\README\\*.*", "d:\\usr\\..", "d:\\usr\\..\\..\\*.*",
           "d:\\" + std::string(5000, 'a'), "d:\\" + std::string(300, 'b') + "\\*.*"}) {
    EXPECT_TRUE(Search(drives, pattern, 63).empty()) << pattern.substr(0, 40);
  }
}

TEST_F(DirectorySearchTest, UnreadableDirectoryFindsNothing) {
  // Root passes permission checks, so mode 0 would not close the folder to it.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  tree.File("d/closed/x.txt");
  chmod(tree.Native("d/closed").c_str(), 0);
  EXPECT_TRUE(Search(drives, "d:\\closed\\*.*", 63).empty());
  // Gives the rights back, since a folder that its owner cannot read or enter cannot be emptied.
  // The check above is an EXPECT, so this line runs even when it fails.
  chmod(tree.Native("d/closed").c_str(), 0700);
}

TEST(DirectorySearchMounts, MountPointCarriesTheSystemBit) {
  struct stat root {
  }, proc{};
  // Differing device numbers show that /proc is a mount of its own; with equal ones there is no
  // mount point to test.
  if (stat("/", &root) != 0 || stat("/proc", &proc) != 0 || root.st_dev == proc.st_dev) {
    GTEST_SKIP() << "no /proc file system here";
  }
  const platform::DriveTable drives({{'c', "/", platform::DriveType::Fixed, "", ""}});
  const auto found = Search(drives, "c:\\proc", 63);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.at("proc").attributes & (platform::kSystem | platform::kDirectory),
            platform::kSystem | platform::kDirectory);
  // The directory bit alone is not enough: the mount point is a system entry too, so 16 hides it
  // both by exact path and in the listing of the root below.
  EXPECT_TRUE(Search(drives, "c:\\proc", 16).empty());
  FileEntry entry;
  DirectorySearch listing(drives, "c:\\*.*", 16);
  while (listing.Next(entry)) EXPECT_NE(entry.name, "proc");
}

}  // namespace
