#include <windows.h>

#include <string>

#include "platform/walking/directory_listing_p.h"
#include "platform/walking/entry_attributes_p.h"
#include "platform/walking/find_data_windows_p.h"
#include "platform/walking/path_walk_level_windows_p.h"

namespace platform {

// The first entry is read when the listing opens; the open search then holds the directory.
struct DirectoryListing::State {
  std::uint32_t mask = 0;
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW next{};
  bool hasNext = false;
  bool atDriveRoot = false;  // a drive bound to a folder lists no "." and ".." either
};

namespace {

bool IsDotEntry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

}  // namespace

// The system's own listing gives every detail at once, so namesOnly saves nothing here.
DirectoryListing::DirectoryListing(const PathWalk::Level& level, std::uint32_t mask, bool)
    : state_(std::make_unique<State>()) {
  state_->mask = mask;
  state_->find = FindFirstFileExW(level.Child(L"*").c_str(), FindExInfoBasic, &state_->next,
                                  FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  state_->hasNext = state_->find != INVALID_HANDLE_VALUE;
  state_->atDriveRoot = level.name.empty();
}

DirectoryListing::~DirectoryListing() {
  if (state_->find != INVALID_HANDLE_VALUE) FindClose(state_->find);
}

bool DirectoryListing::Next(FileEntry& entry) {
  State& state = *state_;
  while (state.hasNext) {
    const WIN32_FIND_DATAW found = state.next;
    // At the end, or failed while advancing: the listing is over.
    state.hasNext = FindNextFileW(state.find, &state.next) != 0;
    if (state.atDriveRoot && IsDotEntry(found.cFileName)) continue;
    if (Admitted(AttributesOf(found), state.mask) && Fill(entry, found)) return true;
  }
  return false;
}

}  // namespace platform
