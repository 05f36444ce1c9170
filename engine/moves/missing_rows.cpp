#include "engine/moves/missing_rows.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "platform/walking/directory_names.h"
#include "platform/walking/letter_case.h"

namespace engine {
namespace {

platform::Presence DirectoryPresence(platform::PathWalk& walk, const std::string& dir) {
  platform::Presence why = platform::Presence::Unknown;
  return walk.Directory(dir, why) ? platform::Presence::Found : why;
}

}  // namespace

MissingRows FindMissingRows(platform::PathWalk& target, const RowSnapshot& rows,
                            const std::string& sourceRoot, const std::string& targetRoot,
                            const std::function<bool()>& stopped) {
  MissingRows missing;
  if (DirectoryPresence(target, targetRoot) != platform::Presence::Found) return missing;
  // The rows of each directory below the root; sorted rows leave a directory and come back.
  std::map<std::string, std::vector<int>> byDirectory;
  for (int row = 0; row < rows.Count(); ++row) {
    const std::string_view path = rows.Row(row);
    if (!path.starts_with(sourceRoot)) continue;
    const std::string_view below = path.substr(sourceRoot.size());
    const std::size_t slash = below.rfind('\\');
    byDirectory[std::string(below.substr(0, slash == std::string_view::npos ? 0 : slash + 1))]
        .push_back(row);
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
  for (const auto& [below, dirRows] : byDirectory) {
    if (stopped()) break;
    if (below.empty() || !isAbsent(below)) {
      platform::Presence why = platform::Presence::Unknown;
      const platform::PathWalk::Level* level = target.Directory(targetRoot + below, why);
      if (!level) continue;
      std::optional<std::unordered_set<std::string>> listed;
      if (const auto names = platform::NativeNamesIn(*level)) {
        listed.emplace();
        for (const std::string& name : *names) {
          listed->insert(platform::FoldedName(platform::NativeNameToPathForm(name)));
        }
      }
      for (const int row : dirRows) {
        const std::string_view path = rows.Row(row);
        const std::string_view name = path.substr(path.rfind('\\') + 1);
        const bool lacking =
            listed ? !listed->contains(platform::FoldedName(name))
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
