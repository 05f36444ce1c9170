/*
 * Walks the target's tree depth first and collects the files and folders that have no counterpart
 * on the source. A file is checked against the listed paths first, and only one not listed costs a
 * look at the source. Once a folder proves spare, everything below it is taken as spare without
 * further looks. The exclusion cursor is moved along with the descent, so each name is judged at
 * the directory it stands in.
 */
#include "engine/moves/spare_entries.h"

#include <utility>
#include <vector>

#include "engine/exclusion/exclusion_cursor.h"
#include "engine/paths/probes.h"
#include "platform/versions/version_names.h"
#include "platform/walking/directory_search.h"
#include "platform/walking/file_entry.h"
#include "platform/walking/letter_case.h"

namespace engine {
namespace {

// Keeps references to all it is given except the rules, which go to the cursor, so the arguments
// must outlive it. Good for one scan, since Found moves the result out.
class SpareScan {
 public:
  SpareScan(platform::PathWalk& target, platform::PathWalk& source,
            const std::unordered_set<std::string>& listed, const std::string& sourceRoot,
            const std::string& targetRoot, const ExclusionRules& rules,
            const std::function<bool()>& stopped)
      : target_(target),
        source_(source),
        listed_(listed),
        sourceRoot_(sourceRoot),
        targetRoot_(targetRoot),
        cursor_(rules),
        stopped_(stopped) {}

  // The directory below the root; spare: its source counterpart is known to stand nowhere.
  void Scan(const std::string& below, bool spare) {
    ListFiles(below, spare);
    for (const std::string& name : Subdirectories(below)) {
      // Asked between subdirectories only. On a stop each level still reaches its Leave on the way
      // out, and what was found so far is incomplete.
      if (stopped_()) return;
      const std::string sub = below + name + "\\";
      // Below a folder without a source counterpart nothing has one.
      const bool subSpare = spare || !SourceHolds(sub);
      // Inner folders are recorded as well as the outer one: if "a\" as a whole matches nothing,
      // "a\b\" may still match by itself.
      if (subSpare) found_.folders.push_back(sub);
      cursor_.Enter(name);
      Scan(sub, subSpare);
      cursor_.Leave();
    }
  }

  SpareEntries Found() && { return std::move(found_); }

 private:
  bool SourceHolds(const std::string& below) {
    platform::FileEntry entry;
    std::string path = sourceRoot_ + below;
    // Folders come with a closing backslash, files without: "a\b\" is looked up as "a\b".
    if (path.ends_with('\\')) path.pop_back();
    return FindEntry(source_, path, entry);
  }

  void ListFiles(const std::string& below, bool spare) {
    platform::DirectorySearch search(target_, targetRoot_ + below + "*.*", platform::kFilesMask);
    platform::FileEntry entry;
    while (search.Next(entry)) {
      if (cursor_.ExcludesFile(entry.name)) continue;
      std::string path = below + entry.name;
      // The set answers without touching the source; the look after it catches files that stand
      // there but are not in the list.
      if (!spare && (listed_.contains(platform::FoldedName(path)) || SourceHolds(path))) continue;
      // A system entry is recorded, not skipped: matching then gives up the folder around it,
      // which could otherwise pass for a full match.
      found_.files.push_back(MoveFile{.path = std::move(path),
                                      .size = entry.Bytes(),
                                      .time = entry.time,
                                      .plain = (entry.attributes & platform::kSystem) == 0});
    }
  }

  // As the tree scan takes them: the names read, and the search closed, before descending.
  std::vector<std::string> Subdirectories(const std::string& below) {
    std::vector<std::string> names;
    platform::DirectorySearch search(target_, targetRoot_ + below + "*.*", platform::kDirectoryMask,
                                     platform::DirectorySearch::Detail::NamesAndKinds);
    platform::FileEntry entry;
    while (search.Next(entry)) {
      // The dot test keeps the scan out of "." and ".." and also out of folders such as ".git",
      // whose contents are therefore never offered as spare.
      if ((entry.attributes & platform::kDirectory) == 0 || entry.name.starts_with('.')) continue;
      if (platform::IsInVersionsFolder(targetRoot_ + below + entry.name)) continue;
      if (cursor_.ExcludesDirectory(entry.name)) continue;
      names.push_back(std::move(entry.name));
    }
    return names;
  }

  platform::PathWalk& target_;
  platform::PathWalk& source_;
  const std::unordered_set<std::string>& listed_;
  const std::string& sourceRoot_;
  const std::string& targetRoot_;
  ExclusionCursor cursor_;
  const std::function<bool()>& stopped_;
  SpareEntries found_;
};

}  // namespace

SpareEntries FindSpareEntries(platform::PathWalk& target, platform::PathWalk& source,
                              const std::unordered_set<std::string>& listed,
                              const std::string& sourceRoot, const std::string& targetRoot,
                              const ExclusionRules& rules, const std::function<bool()>& stopped) {
  SpareScan scan(target, source, listed, sourceRoot, targetRoot, rules, stopped);
  // The root starts as not spare and is never recorded itself, so no move can take the whole
  // mirror.
  scan.Scan("", false);
  return std::move(scan).Found();
}

}  // namespace engine
