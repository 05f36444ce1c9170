#pragma once
// Which entries missing on the target are the same as entries the target holds without a source
// counterpart: a folder or a file the user moved or renamed on the source, to be renamed on the
// target instead of copied again. Only what matches beyond doubt is a move; anything that could
// be one of two is left to the copy. Pure: no file system. Re-entrant.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The files renamed without their name must be this large: a small file's size and stamp are
// too often shared by chance.
inline constexpr std::uint64_t kRenamedFileLeast = std::uint64_t{1024} * 1024;

// A file of one side, by its path below the mirror's root ("foto\2026\a.jpg").
struct MoveFile {
  std::string path;
  std::uint64_t size = 0;
  std::uint32_t time = 0;  // packed stamp
  bool plain = true;       // false: a link or an entry that could not be looked at; never moved,
                           // and no folder that holds it is
};

struct MoveSides {
  std::vector<MoveFile> missing{};            // source files missing on the target
  std::vector<std::string> missingFolders{};  // source folders missing on the target ("a\b\")
  std::vector<MoveFile> spare{};              // target files without a source counterpart
  std::vector<std::string> spareFolders{};    // target folders without a source counterpart
};

// A rename on the target, both paths below the mirror's root; a folder's end in a backslash.
struct Move {
  std::string from;
  std::string to;
};

// Folders first: a missing folder and a spare one that hold the same relative names with the
// same sizes and stamps, all of them, where no other folder of either side holds the same; an
// outer folder wins over the folders inside it. Then the files left: the same size, stamp and
// name (letter case aside) where no other file of either side has all three; or, without the
// name, the same size and stamp where no other file of either side has both, for a file of at
// least kRenamedFileLeast. Moves in the order of their new paths.
std::vector<Move> MatchMoves(const MoveSides& sides);

}  // namespace engine
