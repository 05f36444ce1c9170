/*
 * Splits a search pattern at its last backslash and turns it into either a listing of a whole
 * directory or one entry looked up at once. Both constructors do this up front and leave the
 * outcome in State, where at most one of listing and single is set. Next draws on whichever is
 * there; when neither is, the search is simply empty and no error is reported.
 */
#include "platform/walking/directory_search.h"

#include <optional>

#include "platform/walking/directory_listing_p.h"
#include "platform/walking/entry_attributes_p.h"

namespace platform {

struct DirectorySearch::State {
  State(std::uint32_t admitted, Detail detail)
      : mask(admitted), namesOnly(detail == Detail::NamesAndKinds) {}

  std::uint32_t mask;
  // Reaches the listing only: OpenSingle fills its entry the same way for either Detail.
  bool namesOnly;
  // Every entry of a directory ("*.*").
  std::optional<DirectoryListing> listing;
  // One entry (an exact path or a directory's own entry), yielded once.
  std::optional<FileEntry> single;

  void Open(PathWalk& walk, std::string_view pattern);
  void OpenListing(PathWalk& walk, std::string_view dirText);
  void OpenSingle(PathWalk& walk, std::string_view path, bool directoryOnly);
};

void DirectorySearch::State::Open(PathWalk& walk, std::string_view pattern) {
  const std::size_t separator = pattern.rfind('\\');
  if (separator == std::string_view::npos) return;
  const std::string_view last = pattern.substr(separator + 1);
  if (last.empty()) return;  // "g:\usr\" names no entry
  // Only these two spellings are wildcards; "*.txt" is looked up as a literal name. The backslash
  // stays on the directory, so "g:\*.*" opens "g:\" and not "g:".
  if (last == "*.*" || last == "*") {
    OpenListing(walk, pattern.substr(0, separator + 1));
  } else {
    // "g:\usr\." names g:\usr, "g:\." the root: the walk drops a "." level.
    OpenSingle(walk, pattern, last == ".");
  }
}

void DirectorySearch::State::OpenListing(PathWalk& walk, std::string_view dirText) {
  Presence why = Presence::Unknown;
  if (const PathWalk::Level* level = walk.Directory(dirText, why)) {
    listing.emplace(*level, mask, namesOnly);
  }
}

void DirectorySearch::State::OpenSingle(PathWalk& walk, std::string_view path, bool directoryOnly) {
  FileEntry entry;
  if (walk.Look(path, entry) != Presence::Found) return;
  // "a.txt\." and "link\." name no directory: a link is never followed to one.
  if (directoryOnly && !(entry.attributes & kDirectory)) return;
  if (!Admitted(entry.attributes, mask)) return;
  single = std::move(entry);
}

DirectorySearch::DirectorySearch(PathWalk& walk, std::string_view pattern, std::uint32_t mask,
                                 Detail detail)
    : state_(std::make_unique<State>(mask, detail)) {
  state_->Open(walk, pattern);
}

DirectorySearch::DirectorySearch(const DriveTable& drives, std::string_view pattern,
                                 std::uint32_t mask, Detail detail)
    : state_(std::make_unique<State>(mask, detail)) {
  // This walk ends with the constructor while the listing lives on in state_, so a listing must
  // keep nothing that points into the walk.
  PathWalk walk(drives);
  state_->Open(walk, pattern);
}

DirectorySearch::~DirectorySearch() = default;

bool DirectorySearch::Next(FileEntry& entry) {
  State& state = *state_;
  if (state.single) {
    entry = std::move(*state.single);
    // A moved-from optional still holds a value; without the reset each call would yield the entry
    // again.
    state.single.reset();
    return true;
  }
  return state.listing && state.listing->Next(entry);
}

}  // namespace platform
