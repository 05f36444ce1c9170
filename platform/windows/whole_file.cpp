/*
 * Reads a file whole into memory and replaces one whole. A replacement is written to a hidden file
 * in the target's own directory, flushed, given its attributes and closed before it is renamed
 * over the target. A failure before the rename therefore leaves the old content in place.
 */
#include "platform/whole_file.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// A bare name yields ".", and "C:\a.txt" yields "C:", so callers must add the separator
// themselves.
std::wstring DirectoryOf(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? L"." : path.substr(0, separator);
}

// Creates the missing levels of a directory (the application data folder may lack ours).
void MakeDirectories(const std::wstring& directory) {
  // Recursion goes up only while the parent is missing: for "a\b\c" with just "a" present, "a\b"
  // is made first, then the last line retries "a\b\c". Failures go unreported here and show when
  // the temporary file cannot be created.
  if (CreateDirectoryW(directory.c_str(), nullptr) || GetLastError() != ERROR_PATH_NOT_FOUND) return;
  const std::wstring parent = DirectoryOf(directory);
  if (parent == directory || parent == L".") return;
  MakeDirectories(parent);
  CreateDirectoryW(directory.c_str(), nullptr);
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& nativePath, bool& missing) {
  missing = false;
  const HANDLE file = CreateFileW(WideText(nativePath).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return std::nullopt;
  }
  std::string content;
  std::vector<char> buffer(1 << 16);
  DWORD got = 0;
  bool read = true;
  // At the end of the file ReadFile succeeds with zero bytes, so read stays true; false means an
  // error, and the partial content is dropped.
  while ((read = ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) &&
         got > 0) {
    content.append(buffer.data(), got);
  }
  CloseHandle(file);
  if (!read) return std::nullopt;
  return content;
}

bool ReplaceWholeFile(const std::string& nativePath, std::string_view content) {
  const std::wstring path = WideText(nativePath);
  const DWORD old = GetFileAttributesW(path.c_str());
  if (old != INVALID_FILE_ATTRIBUTES && (old & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    return false;
  }
  const std::wstring directory = DirectoryOf(path);
  MakeDirectories(directory);
  std::mt19937_64 random{std::random_device{}()};
  wchar_t name[40];
  std::swprintf(name, 40, L"\\.trovasco32-%016llx.tmp", static_cast<unsigned long long>(random()));
  const std::wstring temp = directory + name;
  const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool complete = true;
  for (std::size_t done = 0; complete && done < content.size();) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1 << 20));
    // A write of zero bytes counts as failure, or the loop would never advance.
    complete = WriteFile(file, content.data() + done, chunk, &written, nullptr) && written > 0;
    done += written;
  }
  // The new file takes the old one's attributes; a first one is plain.
  FILE_BASIC_INFO basic{};
  // A zero would mean "leave unchanged" and keep the hidden bit; the zeroed times rely on that
  // same rule.
  basic.FileAttributes = old != INVALID_FILE_ATTRIBUTES && old != 0 ? old : FILE_ATTRIBUTE_NORMAL;
  complete = complete && FlushFileBuffers(file) &&
             SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
  // CloseHandle stands first so that it runs even after a failure, and because the unshared handle
  // would block the rename.
  complete = CloseHandle(file) && complete &&
             MoveFileExW(temp.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!complete) {
    SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(temp.c_str());
  }
  return complete;
}

}  // namespace platform
