#include "engine/moves/missing_rows.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "platform/walking/directory_names.h"
#include "platform/walking/letter_case.h"

namespace engine {
namespace {

// What one target directory holds, from its listing: a name stands there as it is, or else in
// another letter case (which is the case plan's, no move). Looked up in the native names as
// listed, sorted, without a copy of each; folded only when a name is not there as it is, which
// is rare: most names are.
class HeldNames {
 public:
  explicit HeldNames(std::vector<std::string> native) : native_(std::move(native)) {
    sorted_.assign(native_.begin(), native_.end());
    std::sort(sorted_.begin(), sorted_.end());
  }
  bool Holds(std::string_view name) {
    platform::PathFormNameToNative(name, room_);
    if (std::binary_search(sorted_.begin(), sorted_.end(), std::string_view(room_))) return true;
    if (!folded_) {
      folded_.emplace();
      for (const std::string& held : native_) {
        folded_->insert(platform::FoldedName(platform::NativeNameToPathForm(held)));
      }
    }
    return folded_->contains(platform::FoldedName(name));
  }

 private:
  std::vector<std::string> native_;
  std::vector<std::string_view> sorted_;  // into native_
  std::string room_;                      // the name looked up, in native form
  std::optional<std::unordered_set<std::string>> folded_;
};

platform::Presence DirectoryPresence(platform::PathWalk& walk, const std::string& dir) {
  platform::Presence why = platform::Presence::Unknown;
  return walk.Directory(dir, why) ? platform::Presence::Found : why;
}

}  // namespace

MissingRows FindMissingRows(platform::PathWalk& source, platform::PathWalk& target,
                            const RowSnapshot& rows, const std::string& sourceRoot,
                            const std::string& targetRoot, const std::function<bool()>& stopped) {
  MissingRows missing;
  if (DirectoryPresence(target, targetRoot) != platform::Presence::Found) return missing;
  // The rows of each directory below the root; sorted rows leave a directory and come back.
  std::map<std::string, std::vector<int>> byDirectory;
  std::vector<int>* current = nullptr;
  std::string_view currentDirectory;  // of current, in the rows' own text
  for (int row = 0; row < rows.Count(); ++row) {
    const std::string_view path = rows.Row(row);
    if (!path.starts_with(sourceRoot)) continue;
    const std::string_view below = path.substr(sourceRoot.size());
    const std::size_t slash = below.rfind('\\');
    const std::string_view directory =
        below.substr(0, slash == std::string_view::npos ? 0 : slash + 1);
    if (!current || directory != currentDirectory) {
      current = &byDirectory[std::string(directory)];
      currentDirectory = directory;
    }
    current->push_back(row);
  }
  std::map<std::string, bool> absent;  // folders looked at, whether they stand nowhere
  const auto isAbsent = [&](const std::string& below) {
    const auto known = absent.find(below);
    if (known != absent.end()) return known->second;
    const bool none = DirectoryPresence(target, targetRoot + below) == platform::Presence::Absent;
    absent.emplace(below, none);
    return none;
  };
  std::vector<int> found;
  platform::FileEntry entry;
  platform::FileEntry sourceDirectory;
  platform::FileEntry targetDirectory;
  for (const auto& [below, dirRows] : byDirectory) {
    if (stopped()) break;
    if (below.empty() || !isAbsent(below)) {
      // A name added to a directory changes its stamp: a source directory last changed before
      // its target was (by the pass that mirrored it) gained nothing since, and its listing is
      // spared. Stamps of two seconds: a change within the same two counts as later.
      if (source.Look(sourceRoot + below, sourceDirectory) == platform::Presence::Found &&
          target.Look(targetRoot + below, targetDirectory) == platform::Presence::Found &&
          sourceDirectory.time < targetDirectory.time) {
        continue;
      }
      platform::Presence why = platform::Presence::Unknown;
      const platform::PathWalk::Level* level = target.Directory(targetRoot + below, why);
      if (!level) continue;
      std::optional<HeldNames> listed;
      if (auto names = platform::NativeNamesIn(*level)) listed.emplace(std::move(*names));
      for (const int row : dirRows) {
        const std::string_view path = rows.Row(row);
        const std::string_view name = path.substr(path.rfind('\\') + 1);
        const bool lacking =
            listed ? !listed->Holds(name)
                   : target.Look(targetRoot + std::string(path.substr(sourceRoot.size())), entry) ==
                         platform::Presence::Absent;
        if (lacking) found.push_back(row);
      }
      continue;
    }
    found.insert(found.end(), dirRows.begin(), dirRows.end());
    // The folder and each one above it that stands nowhere either.
    for (std::string folder = below; !folder.empty() && isAbsent(folder);) {
      missing.folders.push_back(folder);
      folder.pop_back();
      const std::size_t slash = folder.rfind('\\');
      folder.resize(slash == std::string::npos ? 0 : slash + 1);
    }
  }
  std::sort(found.begin(), found.end());
  missing.rows = std::move(found);
  std::sort(missing.folders.begin(), missing.folders.end());
  missing.folders.erase(std::unique(missing.folders.begin(), missing.folders.end()),
                        missing.folders.end());
  return missing;
}

}  // namespace engine
