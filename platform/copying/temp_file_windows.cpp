/*
 * Creates, fills and clears away files under temporary names on Windows. CreateTempFile hands back
 * both the open handle and the path: WriteAll fills the file through the handle, and
 * RemoveTempFile later deletes it by the path. RemoveStrayTempFiles finds leftovers by a wildcard
 * search and removes them the same way.
 */
#include "platform/copying/temp_file_windows.h"

#include <algorithm>
#include <random>

#include "platform/copying/temp_name.h"
#include "platform/system/wide_text_windows.h"

namespace platform {
namespace {

std::wstring Joined(const std::wstring& directory, std::wstring_view name) {
  std::wstring path = directory;
  // back() needs a character, so directory must not be empty; a root such as "d:\" gets no second
  // separator.
  if (path.back() != L'\\') path += L'\\';
  path += name;
  return path;
}

}  // namespace

UniqueHandle CreateTempFile(const std::wstring& directory, DWORD attributes, std::wstring& path) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = Joined(directory, WideText(TempName(random())));
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                  CREATE_NEW, attributes, nullptr));
    // Only a taken name is worth another try; after any other error a new name would not help.
    if (file.Valid() || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return UniqueHandle();
}

bool WriteAll(HANDLE file, std::string_view data) {
  while (!data.empty()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1 << 20));
    DWORD written = 0;
    if (!WriteFile(file, data.data(), chunk, &written, nullptr)) return false;
    // A write that succeeds with zero bytes would repeat forever, so it ends here as a full disk.
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    data.remove_prefix(written);
  }
  return true;
}

void RemoveTempFile(const std::wstring& path) {
  // DeleteFileW refuses a read-only file, so that attribute has to go first.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path.c_str());
}

void RemoveStrayTempFiles(const std::wstring& directory) {
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      FindFirstFileExW(Joined(directory, L".trovasco32-*").c_str(), FindExInfoBasic, &found,
                       FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        IsTempName(Utf8Text(found.cFileName))) {
      RemoveTempFile(Joined(directory, found.cFileName));
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace platform
