// Which missing and spare entries are one moved entry: folders whole, then files by size, stamp
// and name, or by size and stamp alone for a large file; nothing that could be one of two.
#include "engine/moves/move_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::MoveFile;
using engine::MoveSides;

// Any fixed value serves here, because the cases compare stamps only with each other; a difference
// of 2, as in OtherStampIsNoMove, is already enough to rule a move out.
constexpr std::uint32_t kStamp = 0x5A8B6000;
// The limit itself counts as large: a file of exactly this size is matched under a new name, while
// one of kLarge - 1 is left to be copied.
constexpr std::uint64_t kLarge = engine::kRenamedFileLeast;
// The shift is done on a 64-bit one, since shifting a 32-bit int by 32 is undefined. Sizes cut to
// 32 bits would make k4GiB + 7 equal to 7, which the disco.iso case would catch.
constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;

// Files built from a path alone share size 10 and one stamp, so only their names and folders can
// tell them apart.
MoveFile File(std::string path, std::uint64_t size = 10, std::uint32_t time = kStamp) {
  return MoveFile{.path = std::move(path), .size = size, .time = time};
}

struct MatchCase {
  const char* name;
  // The missing side holds the new paths and the spare side the old ones; folder paths end in a
  // backslash, file paths do not.
  MoveSides sides;
  // Empty when nothing may be moved; a folder moved whole is one entry, without entries for its
  // files or subfolders.
  std::vector<std::string> moves;  // "from -> to"
};

std::vector<std::string> Moves(const MoveSides& sides) {
  std::vector<std::string> moves;
  for (const engine::Move& move : engine::MatchMoves(sides)) {
    moves.push_back(move.from + " -> " + move.to);
  }
  return moves;
}

class MoveMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MoveMatchTest, FindsOnlyTheMovesBeyondDoubt) {
  // Whole vectors are compared, so an extra move, a lost one or another order fails the case.
  EXPECT_EQ(Moves(GetParam().sides), GetParam().moves);
}

// Size and stamp stay the defaults, so two links of the same name would match as files do; only
// the cleared plain flag keeps them out.
MoveFile Link(std::string path) {
  MoveFile link = File(std::move(path));
  link.plain = false;
  return link;
}

const MatchCase kCases[] = {
    {"FolderRenamed",
     {.missing = {File("nuovo\\1.jpg", 100), File("nuovo\\sub\\2.jpg", 200)},
      .missingFolders = {"nuovo\\", "nuovo\\sub\\"},
      .spare = {File("vecchio\\1.jpg", 100), File("vecchio\\sub\\2.jpg", 200)},
      .spareFolders = {"vecchio\\", "vecchio\\sub\\"}},
     {"vecchio\\ -> nuovo\\"}},
    {"FolderMovedIntoAnother",
     {.missing = {File("archivio\\progetto\\a.c"), File("archivio\\progetto\\b.c", 20)},
      .missingFolders = {"archivio\\progetto\\"},
      .spare = {File("progetto\\a.c"), File("progetto\\b.c", 20)},
      .spareFolders = {"progetto\\"}},
     {"progetto\\ -> archivio\\progetto\\"}},
    {"FolderMovedIntoANewOne",
     {.missing = {File("archivio\\progetto\\a.c"), File("archivio\\progetto\\b.c", 20)},
      .missingFolders = {"archivio\\", "archivio\\progetto\\"},
      .spare = {File("progetto\\a.c"), File("progetto\\b.c", 20)},
      .spareFolders = {"progetto\\"}},
     {"progetto\\ -> archivio\\progetto\\"}},
    {"FolderWithOneStampChangedMovesItsOtherFilesAlone",
     {.missing = {File("nuovo\\a.txt"), File("nuovo\\b.txt", 10, kStamp + 2)},
      .missingFolders = {"nuovo\\"},
      .spare = {File("vecchio\\a.txt"), File("vecchio\\b.txt")},
      .spareFolders = {"vecchio\\"}},
     {"vecchio\\a.txt -> nuovo\\a.txt"}},
    {"TwoFoldersOfTheSameContentAreNoMove",
     {.missing = {File("copia1\\a.txt", 5, 1), File("copia2\\a.txt", 5, 1)},
      .missingFolders = {"copia1\\", "copia2\\"},
      .spare = {File("vecchio\\a.txt", 5, 1)},
      .spareFolders = {"vecchio\\"}},
     {}},
    // Sizes beyond 4 GiB count whole: files whose sizes differ by 4 GiB are different files.
    {"SizesDifferingBy4GiBAreNoMove",
     {.missing = {File("nuovo\\film.mkv", k4GiB + kLarge), File("disco.iso", k4GiB + 7)},
      .spare = {File("vecchio\\film.mkv", kLarge), File("disco.iso.bak", 7)},
      .spareFolders = {"vecchio\\"}},
     {}},
    {"LargeFileBeyond4GiBRenamedAlone",
     {.missing = {File("nuovo.mkv", k4GiB + 100)}, .spare = {File("vecchio.mkv", k4GiB + 100)}},
     {"vecchio.mkv -> nuovo.mkv"}},
    {"FolderHoldingALinkIsNoMove",
     {.missing = {File("nuovo\\a.txt", 30), Link("nuovo\\l")},
      .missingFolders = {"nuovo\\"},
      .spare = {File("vecchio\\a.txt", 30), Link("vecchio\\l")},
      .spareFolders = {"vecchio\\"}},
     {"vecchio\\a.txt -> nuovo\\a.txt"}},
    {"FileMovedAloneKeepsItsName",
     {.missing = {File("b\\x.txt")}, .spare = {File("a\\x.txt")}},
     {"a\\x.txt -> b\\x.txt"}},
    {"FileMovedAloneInAnotherLetterCase",
     {.missing = {File("b\\X.TXT")}, .spare = {File("a\\x.txt")}},
     {"a\\x.txt -> b\\X.TXT"}},
    {"LargeFileRenamedAlone",
     {.missing = {File("film-2026.mkv", kLarge)}, .spare = {File("film.mkv", kLarge)}},
     {"film.mkv -> film-2026.mkv"}},
    {"SmallFileRenamedIsCopied",
     {.missing = {File("b.txt", kLarge - 1)}, .spare = {File("a.txt", kLarge - 1)}},
     {}},
    {"OtherStampIsNoMove",
     {.missing = {File("b\\x.txt", 10, kStamp)}, .spare = {File("a\\x.txt", 10, kStamp + 2)}},
     {}},
    {"TwoMissingCandidatesAreCopied",
     {.missing = {File("b\\x.txt"), File("c\\x.txt")}, .spare = {File("a\\x.txt")}},
     {}},
    {"TwoSpareCandidatesAreCopied",
     {.missing = {File("c\\x.txt")}, .spare = {File("a\\x.txt"), File("b\\x.txt")}},
     {}},
    {"LargeRenamedWithAnotherOfTheSameSizeAndStampIsCopied",
     {.missing = {File("nuovo.bin", kLarge)},
      .spare = {File("vecchio.bin", kLarge), File("altro.bin", kLarge)}},
     {}},
    {"LinkIsNeverMoved", {.missing = {Link("b\\l")}, .spare = {Link("a\\l")}}, {}},
};

// Each case name becomes part of a test name, so it must be unique here and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MoveMatchTest, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
