/*
 * Probes a path by starting a directory search and taking its first result. The overloads that
 * take a drive table build a walk for that one call and pass it on.
 */
#include "engine/paths/probes.h"

#include <charconv>

#include "engine/paths/paths.h"
#include "platform/walking/directory_search.h"

namespace engine {

bool FindEntry(platform::PathWalk& walk, std::string_view path, platform::FileEntry& entry) {
  platform::DirectorySearch search(walk, path, platform::kAnyEntryMask);
  return search.Next(entry);
}

bool FindEntry(const platform::DriveTable& drives, std::string_view path,
               platform::FileEntry& entry) {
  platform::PathWalk walk(drives);
  return FindEntry(walk, path, entry);
}

bool DirOfPathExists(platform::PathWalk& walk, std::string_view path) {
  platform::DirectorySearch search(walk, DirOfPath(path) + "\\.", platform::kDirectoryMask);
  platform::FileEntry entry;
  return search.Next(entry);
}

bool DirOfPathExists(const platform::DriveTable& drives, std::string_view path) {
  platform::PathWalk walk(drives);
  return DirOfPathExists(walk, path);
}

std::string CountToText(std::int32_t count) {
  char buffer[11];  // "-2147483648" fills it exactly
  // to_chars writes no terminating zero, so the text is bounded by end.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, count).ptr;
  return std::string(buffer, end);
}

}  // namespace engine
