#include "engine/moves/move_match.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/walking/letter_case.h"

namespace engine {
namespace {

void AppendNumber(std::string& text, std::uint64_t number, int bits) {
  for (int shift = 0; shift < bits; shift += 8) text.push_back(static_cast<char>(number >> shift));
}

// The files of one side sorted by path, so that the files below a folder are one run of them.
std::vector<const MoveFile*> ByPath(const std::vector<MoveFile>& files) {
  std::vector<const MoveFile*> sorted;
  sorted.reserve(files.size());
  for (const MoveFile& file : files) sorted.push_back(&file);
  std::sort(sorted.begin(), sorted.end(),
            [](const MoveFile* a, const MoveFile* b) { return a->path < b->path; });
  return sorted;
}

// What a folder holds, as one text: each file's path below it with its size and stamp. Empty,
// so that it matches nothing, for a folder without files or with one that cannot be moved.
std::string Content(const std::vector<const MoveFile*>& sorted, const std::string& folder) {
  auto file = std::lower_bound(
      sorted.begin(), sorted.end(), folder,
      [](const MoveFile* entry, const std::string& path) { return entry->path < path; });
  std::string content;
  for (; file != sorted.end() && (*file)->path.starts_with(folder); ++file) {
    if (!(*file)->plain) return {};
    // A name holds no NUL, and the numbers after it have a fixed width.
    content.append((*file)->path, folder.size());
    content.push_back('\0');
    AppendNumber(content, (*file)->size, 64);
    AppendNumber(content, (*file)->time, 32);
  }
  return content;
}

// Each key that stands once among a side's items, with that item's place; -1 for a key that
// stands more than once.
class UniqueKeys {
 public:
  void Add(std::string key, std::ptrdiff_t item) {
    const auto [place, added] = items_.emplace(std::move(key), item);
    if (!added) place->second = -1;
  }
  std::ptrdiff_t Find(const std::string& key) const {
    const auto place = items_.find(key);
    return place == items_.end() ? -1 : place->second;
  }
  const std::unordered_map<std::string, std::ptrdiff_t>& Items() const { return items_; }

 private:
  std::unordered_map<std::string, std::ptrdiff_t> items_;
};

// Whether one of the two paths lies in the other or they are the same.
bool Nested(std::string_view a, std::string_view b) { return a.starts_with(b) || b.starts_with(a); }

bool NestsWithAny(const std::string& path, const std::vector<std::string>& folders) {
  return std::any_of(folders.begin(), folders.end(),
                     [&](const std::string& folder) { return Nested(path, folder); });
}

bool InsideAny(const std::string& path, const std::vector<std::string>& folders) {
  return std::any_of(folders.begin(), folders.end(),
                     [&](const std::string& folder) { return path.starts_with(folder); });
}

std::vector<Move> MatchFolders(const MoveSides& sides) {
  const std::vector<const MoveFile*> missing = ByPath(sides.missing);
  const std::vector<const MoveFile*> spare = ByPath(sides.spare);
  UniqueKeys missingContents;
  for (std::size_t k = 0; k < sides.missingFolders.size(); ++k) {
    std::string content = Content(missing, sides.missingFolders[k]);
    if (!content.empty()) missingContents.Add(std::move(content), static_cast<std::ptrdiff_t>(k));
  }
  UniqueKeys spareContents;
  for (std::size_t k = 0; k < sides.spareFolders.size(); ++k) {
    std::string content = Content(spare, sides.spareFolders[k]);
    if (!content.empty()) spareContents.Add(std::move(content), static_cast<std::ptrdiff_t>(k));
  }
  std::vector<Move> pairs;
  for (const auto& [content, to] : missingContents.Items()) {
    const std::ptrdiff_t from = spareContents.Find(content);
    if (to < 0 || from < 0) continue;
    pairs.push_back(Move{sides.spareFolders[static_cast<std::size_t>(from)],
                         sides.missingFolders[static_cast<std::size_t>(to)]});
  }
  // Outer folders sort before the folders inside them, and take them along.
  std::sort(pairs.begin(), pairs.end(), [](const Move& a, const Move& b) { return a.to < b.to; });
  std::vector<Move> moves;
  std::vector<std::string> froms;
  std::vector<std::string> tos;
  for (Move& pair : pairs) {
    if (NestsWithAny(pair.to, tos) || NestsWithAny(pair.from, froms)) continue;
    froms.push_back(pair.from);
    tos.push_back(pair.to);
    moves.push_back(std::move(pair));
  }
  return moves;
}

std::string_view NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string_view(path)
                                    : std::string_view(path).substr(slash + 1);
}

std::string StampKey(const MoveFile& file) {
  std::string key;
  AppendNumber(key, file.size, 64);
  AppendNumber(key, file.time, 32);
  return key;
}

std::string NamedKey(const MoveFile& file) {
  return StampKey(file) + platform::FoldedName(NameOf(file.path));
}

// The files of a side that no folder move takes along.
std::vector<const MoveFile*> LeftBy(const std::vector<MoveFile>& files,
                                    const std::vector<std::string>& folders) {
  std::vector<const MoveFile*> left;
  for (const MoveFile& file : files) {
    if (file.plain && !InsideAny(file.path, folders)) left.push_back(&file);
  }
  return left;
}

void MatchFiles(const MoveSides& sides, std::vector<Move>& moves) {
  std::vector<std::string> froms;
  std::vector<std::string> tos;
  for (const Move& move : moves) {
    froms.push_back(move.from);
    tos.push_back(move.to);
  }
  const std::vector<const MoveFile*> missing = LeftBy(sides.missing, tos);
  const std::vector<const MoveFile*> spare = LeftBy(sides.spare, froms);
  UniqueKeys missingNamed;
  UniqueKeys missingStamped;
  for (std::size_t k = 0; k < missing.size(); ++k) {
    missingNamed.Add(NamedKey(*missing[k]), static_cast<std::ptrdiff_t>(k));
    missingStamped.Add(StampKey(*missing[k]), static_cast<std::ptrdiff_t>(k));
  }
  UniqueKeys spareNamed;
  UniqueKeys spareStamped;
  for (std::size_t k = 0; k < spare.size(); ++k) {
    spareNamed.Add(NamedKey(*spare[k]), static_cast<std::ptrdiff_t>(k));
    spareStamped.Add(StampKey(*spare[k]), static_cast<std::ptrdiff_t>(k));
  }
  std::unordered_set<std::ptrdiff_t> taken;
  for (std::size_t k = 0; k < missing.size(); ++k) {
    const MoveFile& file = *missing[k];
    const auto self = static_cast<std::ptrdiff_t>(k);
    std::ptrdiff_t from = -1;
    const std::string named = NamedKey(file);
    if (missingNamed.Find(named) == self) from = spareNamed.Find(named);
    if (from < 0 && file.size >= kRenamedFileLeast) {
      const std::string stamped = StampKey(file);
      if (missingStamped.Find(stamped) == self) from = spareStamped.Find(stamped);
    }
    if (from < 0 || !taken.insert(from).second) continue;
    moves.push_back(Move{spare[static_cast<std::size_t>(from)]->path, file.path});
  }
}

}  // namespace

std::vector<Move> MatchMoves(const MoveSides& sides) {
  std::vector<Move> moves = MatchFolders(sides);
  MatchFiles(sides, moves);
  std::sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.to < b.to; });
  return moves;
}

}  // namespace engine
