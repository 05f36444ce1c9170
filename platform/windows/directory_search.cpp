#include "platform/directory_search.h"

#include <windows.h>

#include <optional>

#include "platform/windows/find_data.h"
#include "platform/windows/held_levels.h"
#include "platform/windows/long_path.h"

namespace platform {

struct DirectorySearch::State {
  std::uint32_t mask = 0;
  // Every entry of a directory ("*.*"); the first one is read when the search opens.
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW next{};
  bool hasNext = false;
  // One entry (an exact path or a directory's own entry), yielded once.
  std::optional<FileEntry> single;

  void OpenListing(const DriveTable::NativePath& native);
  void OpenSingle(const DriveTable::NativePath& native, bool directoryOnly);
};

void DirectorySearch::State::OpenListing(const DriveTable::NativePath& native) {
  // The levels are held while the search opens, so it lists the directory that was checked;
  // the open search then holds that directory itself.
  HeldLevels levels;
  if (levels.Hold(native, native.names.size()) != HoldOutcome::Held) return;
  std::wstring pattern = LongPath(native);
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &next, FindExSearchNameMatch, nullptr,
                          FIND_FIRST_EX_LARGE_FETCH);
  hasNext = find != INVALID_HANDLE_VALUE;
}

void DirectorySearch::State::OpenSingle(const DriveTable::NativePath& native, bool directoryOnly) {
  FileEntry entry;
  if (native.names.empty()) {
    // The drive's root is the drive itself: a directory, never hidden or system.
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(LongPath(native).c_str(), GetFileExInfoStandard, &info) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return;
    }
    entry.attributes = kDirectory | (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY ? kReadOnly : 0);
  } else {
    HeldLevels levels;
    if (levels.Hold(native, native.names.size() - 1) != HoldOutcome::Held) return;
    WIN32_FIND_DATAW found{};
    const HANDLE handle = FindFirstFileExW(LongPath(native).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (handle == INVALID_HANDLE_VALUE) return;
    FindClose(handle);
    // "a.txt\." and "link\." name no directory: a reparse point is never followed to one.
    if (directoryOnly && ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
                          !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))) {
      return;
    }
    if (!Fill(entry, found)) return;
  }
  if (Admitted(entry.attributes, mask)) single = std::move(entry);
}

DirectorySearch::DirectorySearch(const DriveTable& drives, std::string_view pattern,
                                 std::uint32_t mask, Detail)
    : state_(std::make_unique<State>()) {
  state_->mask = mask;
  const std::size_t separator = pattern.rfind('\\');
  if (separator == std::string_view::npos) return;
  const std::string_view last = pattern.substr(separator + 1);
  if (last.empty()) return;  // "g:\usr\" names no entry
  const bool ownEntry = last == ".";
  const bool everyEntry = last == "*.*" || last == "*";
  const std::optional<DriveTable::NativePath> native =
      drives.ToNativePath(ownEntry || everyEntry ? pattern.substr(0, separator + 1) : pattern);
  if (!native) return;
  if (everyEntry) {
    state_->OpenListing(*native);
  } else {
    state_->OpenSingle(*native, ownEntry);
  }
}

DirectorySearch::~DirectorySearch() {
  if (state_->find != INVALID_HANDLE_VALUE) FindClose(state_->find);
}

bool DirectorySearch::Next(FileEntry& entry) {
  State& state = *state_;
  if (state.single) {
    entry = std::move(*state.single);
    state.single.reset();
    return true;
  }
  while (state.hasNext) {
    const WIN32_FIND_DATAW found = state.next;
    // At the end, or failed while advancing: the search is over.
    state.hasNext = FindNextFileW(state.find, &state.next) != 0;
    if (Admitted(AttributesOf(found), state.mask) && Fill(entry, found)) return true;
  }
  return false;
}

}  // namespace platform
