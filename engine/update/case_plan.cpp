#include "engine/update/case_plan.h"

#include <algorithm>
#include <utility>

#include "platform/walking/case_rename.h"
#include "platform/walking/file_entry.h"
#include "platform/walking/letter_case.h"

namespace engine {
namespace {

constexpr int kRowsBetweenStops = 1024;

// The key of a name in its directory: the directory's exact text, and the name folded, so that
// the names that differ only in case share it.
std::size_t KeyOf(std::string_view directory, const std::string& folded) {
  const std::size_t left = std::hash<std::string_view>{}(directory);
  return left ^
         (std::hash<std::string>{}(folded) + 0x9E3779B97F4A7C15ULL + (left << 6) + (left >> 2));
}

// The directory text of row's first begin characters, which end in a backslash: "g:\" for a
// drive's root, else without it.
std::string DirectoryText(std::string_view row, std::size_t begin) {
  return std::string(row.substr(0, begin == 3 ? begin : begin - 1));
}

// Calls each(begin, end) for the names of row from from on, down to its file's, but those of
// the directories it shares with previous (which were met with previous); each tells whether
// to go on.
template <typename Each>
void ForNamesNotShared(std::string_view row, std::string_view previous, std::size_t from,
                       Each each) {
  std::size_t same = 0;
  while (same < row.size() && same < previous.size() && row[same] == previous[same]) ++same;
  for (std::size_t begin = from; begin < row.size();) {
    const std::size_t end = std::min(row.find('\\', begin), row.size());
    const bool shared = end < same && previous[end] == '\\';
    if (!shared && !each(begin, end)) return;
    begin = end + 1;
  }
}

}  // namespace

CasePlan::CasePlan(platform::PathWalk& walk, const RowSnapshot& rows,
                   const std::function<std::string(std::string_view)>& targetOf,
                   const std::function<bool()>& stopRequested)
    : rows_(rows), stopRequested_(stopRequested) {
  if (rows_.Count() == 0) return;
  // Every row names the same directories down to the rows' common one (the scan's root, or
  // deeper): nothing there can clash, and nothing above the mirror is renamed.
  const std::string_view first = rows_.Row(0);
  std::size_t same = first.size();
  for (int row = 1; row < rows_.Count(); ++row) {
    const std::string_view other = rows_.Row(row);
    same = std::min(same, other.size());
    same = static_cast<std::size_t>(std::mismatch(first.begin(),
                                                  first.begin() + static_cast<std::ptrdiff_t>(same),
                                                  other.begin())
                                        .first -
                                    first.begin());
  }
  const std::size_t lastSeparator = first.substr(0, same).rfind('\\');
  common_ = lastSeparator == std::string_view::npos ? first.size() : lastSeparator + 1;
  Groups groups;
  FindClashes(groups);
  ChooseMirrored(walk, groups, targetOf);
  RefuseClashing(groups);
  RenameToSource(walk, targetOf);
}

const std::string* CasePlan::Refusal(int row) const {
  const auto refused = refused_.find(row);
  return refused == refused_.end() ? nullptr : &refused->second;
}

RowLook CasePlan::TargetLook(int row, const RowLook& look) const {
  if (!otherFiles_.contains(row)) return look;
  RowLook older = look;
  older.time = 0;  // older than every source
  return older;
}

bool CasePlan::Stopped(int row) const {
  return row % kRowsBetweenStops == 0 && stopRequested_ && stopRequested_();
}

const CasePlan::Names* CasePlan::GroupOf(const Groups& groups, std::string_view row,
                                         std::size_t begin, std::size_t end) const {
  const std::string folded = platform::FoldedName(row.substr(begin, end - begin));
  const auto group = groups.find(KeyOf(row.substr(0, begin), folded));
  if (group == groups.end()) return nullptr;
  const Names& names = group->second;
  const std::string_view held = rows_.Row(names.row);
  const bool same =
      held.substr(0, names.begin) == row.substr(0, begin) &&
      platform::FoldedName(held.substr(names.begin, names.end - names.begin)) == folded;
  return same ? &names : nullptr;
}

void CasePlan::FindClashes(Groups& groups) const {
  std::string_view previous;
  for (int at = 0; at < rows_.Count() && !Stopped(at); ++at) {
    const std::string_view row = rows_.Row(at);
    ForNamesNotShared(row, previous, common_, [&](std::size_t begin, std::size_t end) {
      const std::string_view name = row.substr(begin, end - begin);
      const std::size_t key = KeyOf(row.substr(0, begin), platform::FoldedName(name));
      const auto [group, added] = groups.try_emplace(key, Names{at, begin, end, {}, {}});
      if (added) return true;
      Names& names = group->second;
      const std::string_view held = rows_.Row(names.row);
      const std::string_view heldName = held.substr(names.begin, names.end - names.begin);
      // Another name of the same key by chance is left alone.
      if (heldName == name || GroupOf(groups, row, begin, end) != &names) return true;
      if (names.spellings.empty()) names.spellings.emplace_back(heldName);
      if (std::find(names.spellings.begin(), names.spellings.end(), name) ==
          names.spellings.end()) {
        names.spellings.emplace_back(name);
      }
      return true;
    });
    previous = row;
  }
}

void CasePlan::ChooseMirrored(platform::PathWalk& walk, Groups& groups,
                              const std::function<std::string(std::string_view)>& targetOf) {
  for (auto& [key, names] : groups) {
    if (names.spellings.empty()) continue;
    const std::string_view held = rows_.Row(names.row);
    std::string standing;
    const bool found =
        names_.Find(walk, targetOf(DirectoryText(held, names.begin)), names.spellings.front(),
                    standing) == FoldedNames::Standing::Found;
    const bool ofSource = found && std::find(names.spellings.begin(), names.spellings.end(),
                                             standing) != names.spellings.end();
    names.mirrored = ofSource ? standing : names.spellings.front();
  }
}

void CasePlan::RefuseClashing(const Groups& groups) {
  std::string_view previous;
  std::size_t refusedEnd = 0;  // where the name that refused the previous row ends; 0: none
  for (int at = 0; at < rows_.Count() && !Stopped(at); ++at) {
    const std::string_view row = rows_.Row(at);
    // A row below the same refused name as the row before is refused for it too.
    const bool belowRefused = refusedEnd > 0 && row.size() > refusedEnd &&
                              row.substr(0, refusedEnd) == previous.substr(0, refusedEnd) &&
                              row[refusedEnd] == '\\';
    if (belowRefused) {
      refused_[at] = refused_[at - 1];
    } else {
      refusedEnd = 0;
      ForNamesNotShared(row, previous, common_, [&](std::size_t begin, std::size_t end) {
        const Names* names = GroupOf(groups, row, begin, end);
        const std::string_view name = row.substr(begin, end - begin);
        if (!names || names->spellings.empty() || name == names->mirrored) return true;
        refused_[at] = CaseClashText(name, names->mirrored);
        refusedEnd = end;
        return false;
      });
    }
    previous = row;
  }
}

void CasePlan::RenameToSource(platform::PathWalk& walk,
                              const std::function<std::string(std::string_view)>& targetOf) {
  std::string_view previous;
  std::string standing;
  for (int at = 0; at < rows_.Count() && !Stopped(at); ++at) {
    if (refused_.contains(at)) continue;
    const std::string_view row = rows_.Row(at);
    ForNamesNotShared(row, previous, common_, [&](std::size_t begin, std::size_t end) {
      const std::string directory = targetOf(DirectoryText(row, begin));
      const std::string name(row.substr(begin, end - begin));
      // Below a name that does not stand on the target, nothing does.
      if (names_.Find(walk, directory, name, standing) != FoldedNames::Standing::Found) {
        return false;
      }
      if (standing == name) return true;
      // A file renamed on the source keeps its size; one that does not is another file.
      if (end == row.size()) {
        platform::FileEntry source;
        platform::FileEntry target;
        const bool bothFound =
            walk.Look(row, source) == platform::Presence::Found &&
            walk.Look(directory + (directory.back() == '\\' ? "" : "\\") + standing, target) ==
                platform::Presence::Found;
        if (!bothFound || ((source.attributes ^ target.attributes) & platform::kDirectory)) {
          return false;  // the pass meets what stands there as it is
        }
        if (source.size != target.size) {
          otherFiles_.insert(at);
          return false;
        }
      }
      std::string reason;
      if (!platform::RenameLetterCase(walk, directory, standing, name, reason)) {
        refused_[at] = std::move(reason);
        return false;
      }
      names_.Renamed(directory, standing, name);
      return true;
    });
    previous = row;
  }
}

}  // namespace engine
