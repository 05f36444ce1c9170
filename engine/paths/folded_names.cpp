/*
 * Answers which entry a name reaches when letter case is ignored, by comparing folded names
 * against directory listings held in memory. Find looks up one name through ListingOf, which reads
 * a directory on first need and keeps the result; FindPath applies Find to one level after
 * another. Because kept listings are not read again, a rename has to be passed to Renamed or later
 * answers use the old name.
 */
#include "engine/paths/folded_names.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/paths/paths.h"
#include "platform/drives/drive_table.h"
#include "platform/walking/directory_names.h"
#include "platform/walking/letter_case.h"

namespace engine {

namespace {

// dir, or else the nearest directory above it that stands; empty when none does, or when a
// level cannot be looked at.
std::string StandingDirectory(platform::PathWalk& walk, std::string dir) {
  platform::Presence why = platform::Presence::Unknown;
  while (!walk.Directory(dir, why)) {
    // Climbs only past a directory known to be absent; one that cannot be looked at ends the
    // search, since a parent must not answer for it. The above == dir test stops the loop at a
    // root that is its own directory part.
    const std::string above = DirOfPath(dir);
    if (why != platform::Presence::Absent || above.empty() || above == dir) return {};
    dir = above;
  }
  return dir;
}

}  // namespace

bool TargetAloneIgnoresCase(platform::PathWalk& walk, const std::string& sourceDir,
                            const std::string& targetDir, bool mayWrite) {
  // On a first run the target's directory is made later by the pass: its nearest existing
  // directory above, on the same file system as a rule, answers for it.
  const std::string standing = StandingDirectory(walk, targetDir);
  // The source is asked with mayWrite false, and any answer from it other than Ignored counts as
  // telling case apart.
  return !standing.empty() &&
         platform::LetterCaseIn(walk, standing, mayWrite) == platform::LetterCase::Ignored &&
         platform::LetterCaseIn(walk, sourceDir, false) != platform::LetterCase::Ignored;
}

std::string CaseClashText(std::string_view name, std::string_view other) {
  return "il disco di destinazione non distingue maiuscole e minuscole: " +
         platform::PathFormNameToNative(name) + " e " + platform::PathFormNameToNative(other) +
         " non possono stare insieme";
}

// The reference stays valid while other listings are added, but not once its own entry is dropped,
// so use it before asking for another directory.
FoldedNames::Listing& FoldedNames::ListingOf(platform::PathWalk& walk, const std::string& dir) {
  const auto kept = listings_.find(dir);
  if (kept != listings_.end()) return kept->second;
  // Drops the listing read first, however recently it was used: the seventeenth directory pushes
  // out the first.
  if (order_.size() >= kKept) {
    listings_.erase(order_.front());
    order_.pop_front();
  }
  order_.push_back(dir);
  Listing& listing = listings_[dir];
  platform::Presence why = platform::Presence::Unknown;
  const platform::PathWalk::Level* level = walk.Directory(dir, why);
  const std::optional<std::vector<std::string>> names =
      level ? platform::NativeNamesIn(*level) : std::nullopt;
  // A failed listing is kept too, with listed false, so the directory is not tried again until its
  // entry is dropped.
  if (!names) return listing;
  listing.listed = true;
  for (const std::string& native : *names) {
    if (native == "." || native == ".." || !platform::NativeNameIsRepresentable(native)) continue;
    std::string name = platform::NativeNameToPathForm(native);
    // Where two entries fold alike, emplace keeps the first one; names still holds both, which is
    // why Find tries the exact name before the folded one.
    listing.byFolded.emplace(platform::FoldedName(name), name);
    listing.names.insert(std::move(name));
  }
  return listing;
}

FoldedNames::Standing FoldedNames::Find(platform::PathWalk& walk, const std::string& dir,
                                        std::string_view name, std::string& found) {
  const Listing& listing = ListingOf(walk, dir);
  if (!listing.listed) return Standing::Unknown;
  if (listing.names.contains(std::string(name))) {
    found = name;
    return Standing::Found;
  }
  const auto folded = listing.byFolded.find(platform::FoldedName(name));
  if (folded == listing.byFolded.end()) return Standing::Absent;
  found = folded->second;
  return Standing::Found;
}

FoldedNames::Standing FoldedNames::FindPath(platform::PathWalk& walk, std::string_view path,
                                            std::string& found) {
  // The deepest directory that stands under its own name needs no listing above it.
  found = StandingDirectory(walk, DirOfPath(path));
  if (found.empty()) return Standing::Unknown;
  std::string standing;
  for (std::size_t at = found.size() + (found.back() == '\\' ? 0 : 1); at < path.size();) {
    const std::size_t end = std::min(path.find('\\', at), path.size());
    const std::string_view name = path.substr(at, end - at);
    at = end + 1;
    if (name.empty()) continue;
    const std::string dir = found;
    const Standing answer = Find(walk, dir, name, standing);
    // found then holds only the part of the path reached so far.
    if (answer != Standing::Found) return answer;
    if (found.back() != '\\') found += '\\';
    found += standing;
  }
  return Standing::Found;
}

void FoldedNames::Renamed(const std::string& dir, const std::string& from, const std::string& to) {
  const auto kept = listings_.find(dir);
  // A directory without a kept listing needs no change, as its next listing is read from the disk.
  if (kept == listings_.end()) return;
  Listing& listing = kept->second;
  listing.names.erase(from);
  listing.names.insert(to);
  // Assignment, not emplace: where from and to differ only in case they share one key, and the old
  // name must give way.
  listing.byFolded[platform::FoldedName(to)] = to;
}

}  // namespace engine
