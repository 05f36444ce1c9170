// The directory search on Windows: the system's own attribute bits, reparse points, long paths
// and names beyond the code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/system/dos_time.h"
#include "platform/walking/directory_search.h"
#include "support/temp_tree.h"
#include "support/utc_time.h"

namespace {

using platform::DirectorySearch;
using platform::FileEntry;

// The bytes pass through char8_t because a path built from plain char text is read in the system's
// code page on Windows, which would garble names such as "Perché già.txt".
std::wstring Wide(const std::string& utf8) {
  const std::u8string text(utf8.begin(), utf8.end());
  return std::filesystem::path(text).wstring();
}

// Drains one search to its end. The map orders names by byte, so the expected lists put "Perché
// già.txt" before "hidden.txt" (capitals sort first) and do not depend on the order in which the
// search delivers.
std::map<std::string, FileEntry> Search(const platform::DriveTable& drives,
                                        const std::string& pattern, std::uint32_t mask) {
  std::map<std::string, FileEntry> found;
  DirectorySearch search(drives, pattern, mask);
  FileEntry entry;
  while (search.Next(entry)) found[entry.name] = entry;
  return found;
}

std::vector<std::string> Names(const std::map<std::string, FileEntry>& found) {
  std::vector<std::string> names;
  for (const auto& [name, entry] : found) names.push_back(name);
  return names;
}

class WindowsDirectorySearchTest : public testing::Test {
 protected:
  // "outside" lies beside "d", not below it, so the link leads out of the drive's root and a
  // listing of secret.txt would prove that the search followed it.
  void SetUp() override {
    tree.File("d/usr/plain.txt", "1234567", testsupport::Utc(2023, 6, 15, 13, 45, 31));
    tree.File("d/usr/hidden.txt");
    tree.File("d/usr/system.txt");
    tree.File("d/usr/locked.txt");
    tree.File("d/usr/Perché già.txt");
    tree.Dir("d/usr/sub");
    tree.Dir("d/usr/hiddendir");
    tree.File("outside/secret.txt");
    SetAttributes("d/usr/hidden.txt", FILE_ATTRIBUTE_HIDDEN);
    SetAttributes("d/usr/system.txt", FILE_ATTRIBUTE_SYSTEM);
    SetAttributes("d/usr/locked.txt", FILE_ATTRIBUTE_READONLY);
    SetAttributes("d/usr/hiddendir", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
    tree.Symlink("d/usr/link", tree.Native("outside"));
    drives = tree.Drives({{'d', "d"}});
  }

  void SetAttributes(const std::string& relative, DWORD attributes) {
    // A failed ASSERT leaves this helper only; the caller goes on with its next step, but the test
    // is already marked as failed.
    ASSERT_TRUE(SetFileAttributesW(Wide(tree.Native(relative)).c_str(), attributes)) << relative;
  }

  testsupport::TempTree tree;
  platform::DriveTable drives;
};

struct MaskCase {
  std::uint32_t mask;
  std::vector<std::string> names;
};

// SetUp runs again for each mask, so every case searches a newly built tree.
class WindowsMaskTest : public WindowsDirectorySearchTest,
                        public testing::WithParamInterface<MaskCase> {};

// Mask 39 is 63 without 16 and 8, and every directory goes, the own entries "." and ".." included.
// Mask 16 keeps directories beside ordinary files, and read-only ones too, but drops hidden and
// system names: "hiddendir" and "link" are directories and are still missing.
TEST_P(WindowsMaskTest, FiltersByTheSystemsOwnBits) {
  EXPECT_EQ(Names(Search(drives, "d:\\usr\\*.*", GetParam().mask)), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, WindowsMaskTest,
    testing::Values(
        // The link is a reparse point: it carries the system bit, so no scan passes through it.
        MaskCase{63,
                 {".", "..", "Perché già.txt", "hidden.txt", "hiddendir", "link", "locked.txt",
                  "plain.txt", "sub", "system.txt"}},
        MaskCase{39, {"Perché già.txt", "hidden.txt", "locked.txt", "plain.txt", "system.txt"}},
        MaskCase{16, {".", "..", "Perché già.txt", "locked.txt", "plain.txt", "sub"}}));

TEST_F(WindowsDirectorySearchTest, EntriesCarryTheirBitsSizeAndLocalStamp) {
  const auto found = Search(drives, "d:\\usr\\*.*", 63);
  EXPECT_EQ(found.at("plain.txt").size, 7u);
  EXPECT_EQ(found.at("plain.txt").time,
            platform::PackDosTime(testsupport::Utc(2023, 6, 15, 13, 45, 31)));
  // Each attribute is masked before the comparison because an entry may carry further bits, such
  // as the archive bit that Windows gives to new files.
  EXPECT_EQ(found.at("locked.txt").attributes & platform::kReadOnly, platform::kReadOnly);
  EXPECT_EQ(found.at("hidden.txt").attributes & platform::kHidden, platform::kHidden);
  EXPECT_EQ(found.at("system.txt").attributes & platform::kSystem, platform::kSystem);
  EXPECT_EQ(found.at("sub").attributes & platform::kDirectory, platform::kDirectory);
  EXPECT_EQ(found.at("link").attributes & platform::kSystem, platform::kSystem);
}

TEST_F(WindowsDirectorySearchTest, ALinkBelowTheRootIsNeverListedThrough) {
  EXPECT_TRUE(Search(drives, "d:\\usr\\link\\*.*", 63).empty());
  EXPECT_TRUE(Search(drives, "d:\\usr\\link\\secret.txt", 63).empty());
  // Even the directory's own entry, asked for with "\\.", must not be reached through the link.
  EXPECT_TRUE(Search(drives, "d:\\usr\\link\\.", 16).empty());
  // The link itself stays visible when it is the last part of the path: refusing to pass through
  // it does not mean hiding it.
  EXPECT_EQ(Names(Search(drives, "d:\\usr\\link", 63)), std::vector<std::string>{"link"});
}

TEST_F(WindowsDirectorySearchTest, ExactPathsAndOwnEntries) {
  EXPECT_EQ(Names(Search(drives, "d:\\usr\\Perché già.txt", 63)),
            std::vector<std::string>{"Perché già.txt"});
  // A path ending in "\\." yields the directory's own entry under its real name, "sub" and not
  // ".".
  EXPECT_EQ(Names(Search(drives, "d:\\usr\\sub\\.", 16)), std::vector<std::string>{"sub"});
  // Mask 16 has no hidden bit, so a hidden directory is filtered out here just as in a wildcard
  // scan.
  EXPECT_TRUE(Search(drives, "d:\\usr\\hiddendir\\.", 16).empty());
  EXPECT_TRUE(Search(drives, "d:\\usr\\plain.txt\\.", 16).empty());
  EXPECT_TRUE(Search(drives, "d:\\usr\\missing.txt", 63).empty());
  EXPECT_EQ(Search(drives, "d:\\.", 16).size(), 1u);  // the root counts as a plain directory
}

TEST_F(WindowsDirectorySearchTest, PathsLongerThanMaxPathWork) {
  // Made through the long form itself: the usual file functions stop at MAX_PATH.
  std::wstring native = L"\\\\?\\" + Wide(tree.Native("d/usr"));
  std::string path = "d:\\usr";
  // Both spellings of the path grow in step. Each turn adds 29 characters, so the native one ends
  // between 400 and 428, well past the 260 of MAX_PATH.
  while (native.size() < 400) {
    native += L"\\a-rather-long-directory-name";
    path += "\\a-rather-long-directory-name";
    ASSERT_TRUE(CreateDirectoryW(native.c_str(), nullptr));
  }
  const HANDLE file = CreateFileW((native + L"\\deep.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW reports failure with INVALID_HANDLE_VALUE and not with null, so a null check would
  // let a failure through.
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_EQ(Names(Search(drives, path + "\\*.*", 39)), std::vector<std::string>{"deep.txt"});
  EXPECT_EQ(Names(Search(drives, path + "\\deep.txt", 63)), std::vector<std::string>{"deep.txt"});
}

}  // namespace
