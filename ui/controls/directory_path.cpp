/*
 * Turns typed text into a full drive-letter path and asks the directory search which directories
 * exist. FullDirectoryPath works on text alone and touches no disk; IsListedDirectory and
 * ListedSubdirectories do the searching. Both leave out names that start with a dot and search
 * with the same mask, so a path is accepted by the rules that decide what gets listed.
 */
#include "ui/controls/directory_path.h"

#include <QString>
#include <algorithm>
#include <cctype>

#include "platform/walking/directory_search.h"
#include "platform/walking/file_entry.h"
#include "platform/walking/name_mapping.h"

namespace ui {
namespace {

// Wildcards and control characters: what a typed directory level may not hold.
bool HoldsForbiddenCharacter(std::string_view level) {
  return std::any_of(level.begin(), level.end(), [](char c) {
    // A plain char may be signed, so bytes above 127 would turn negative without this cast.
    const auto code = static_cast<unsigned char>(c);
    return code == 0 || code == 127 || platform::name_mapping::IsMapped(code);
  });
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Applies the levels of text to levels; false when a level cannot be part of a path.
bool AddLevels(std::string_view text, std::vector<std::string>& levels) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\\', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view level = text.substr(start, end - start);
    if (level == "..") {
      if (!levels.empty()) levels.pop_back();
    } else if (!level.empty() && level != ".") {
      if (HoldsForbiddenCharacter(level)) return false;
      levels.emplace_back(level);
    }
    start = end + 1;
  }
  return true;
}

}  // namespace

std::optional<std::string> FullDirectoryPath(std::string_view text,
                                             std::string_view currentDirectory) {
  std::string given(text);
  std::replace(given.begin(), given.end(), '/', '\\');
  std::string_view rest = given;

  char letter = '\0';
  std::string_view base;  // levels the text is taken against
  if (rest.size() >= 2 && rest[1] == ':') {
    if (!IsLetter(rest[0])) return std::nullopt;
    letter = rest[0];
    rest.remove_prefix(2);
  } else if (currentDirectory.size() >= 3) {
    letter = currentDirectory[0];
    if (rest.empty() || rest[0] != '\\') base = currentDirectory.substr(3);
  } else {
    return std::nullopt;
  }

  std::vector<std::string> levels;
  if (!AddLevels(base, levels) || !AddLevels(rest, levels)) return std::nullopt;
  std::string full{platform::LowerDriveLetter(letter), ':', '\\'};
  // The prefix already ends in a backslash, so the first level adds none.
  for (std::size_t k = 0; k < levels.size(); ++k) full += (k == 0 ? "" : "\\") + levels[k];
  return full;
}

std::string SubdirectoryPath(const std::string& dir, const std::string& name) {
  return dir.ends_with('\\') ? dir + name : dir + '\\' + name;
}

// Checks the root and then each level below it, so two levels take three searches. Needs a full
// path of at least three characters, because the first three are taken as the root.
bool IsListedDirectory(const platform::DriveTable& drives, const std::string& fullPath) {
  std::vector<std::string> levels;
  AddLevels(std::string_view(fullPath).substr(3), levels);
  std::string level = fullPath.substr(0, 3);
  for (std::size_t k = 0;; ++k) {
    // "dir\." names the directory itself; the mask leaves out hidden and system directories.
    platform::DirectorySearch search(drives, SubdirectoryPath(level, "."),
                                     platform::kDirectoryMask);
    platform::FileEntry entry;
    if (!search.Next(entry) || !(entry.attributes & platform::kDirectory)) return false;
    if (k == levels.size()) return true;
    if (levels[k].starts_with('.')) return false;
    level = SubdirectoryPath(level, levels[k]);
  }
}

std::vector<std::string> ListedSubdirectories(const platform::DriveTable& drives,
                                              const std::string& dir) {
  std::vector<std::pair<QString, std::string>> found;
  platform::DirectorySearch search(drives, SubdirectoryPath(dir, "*.*"), platform::kDirectoryMask);
  platform::FileEntry entry;
  while (search.Next(entry)) {
    if ((entry.attributes & platform::kDirectory) && !entry.name.starts_with('.'))
      found.emplace_back(QString::fromStdString(entry.name), entry.name);
  }
  // Ignores case, then settles ties by bytes, so "Doc" and "doc" both stay, in a fixed order.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    int order = a.first.compare(b.first, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a.second < b.second;
  });
  std::vector<std::string> names;
  names.reserve(found.size());
  for (auto& [key, name] : found) names.push_back(std::move(name));
  return names;
}

}  // namespace ui
