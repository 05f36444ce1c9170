/*
 * Reads a small file into memory, and replaces one through a hidden temporary in the same
 * directory. A replacement checks the old attributes, creates missing directories, writes and
 * flushes the temporary, gives it its final attributes, closes it and moves it over the target.
 * That order matters: only the last step touches the target, so an earlier failure leaves the old
 * content in place. Error codes are saved before cleanup calls can overwrite them, then put into
 * words by Failed.
 */
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/system/whole_file_p.h"
#include "platform/system/wide_text_windows.h"

namespace platform {
namespace {

std::wstring DirectoryOf(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? L"." : path.substr(0, separator);
}

// Creates the missing levels of a directory (the application data folder may lack ours).
void MakeDirectories(const std::wstring& directory) {
  // Only ERROR_PATH_NOT_FOUND means that a parent is missing; success, an existing directory or a
  // refusal ends the work here.
  if (CreateDirectoryW(directory.c_str(), nullptr) || GetLastError() != ERROR_PATH_NOT_FOUND)
    return;
  const std::wstring parent = DirectoryOf(directory);
  // Ends the recursion where no parent is left: "g:\a\b" leads to "g:\a", then "g:", whose parent
  // comes back as ".".
  if (parent == directory || parent == L".") return;
  MakeDirectories(parent);
  CreateDirectoryW(directory.c_str(), nullptr);
}

// The system's own words for an error code, without the closing line end. False, for the
// caller to return.
bool Failed(DWORD error, std::string* reason) {
  if (reason == nullptr) return false;
  if (error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;  // a short write names no error
  wchar_t text[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, 512, nullptr);
  while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n')) --length;
  *reason =
      length > 0 ? Utf8Text(std::wstring_view(text, length)) : "error " + std::to_string(error);
  return false;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& nativePath, bool& missing,
                                         std::string* reason) {
  missing = false;
  const HANDLE file = CreateFileW(WideText(nativePath).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    Failed(error, reason);
    return std::nullopt;
  }
  std::string content;
  std::vector<char> buffer(1 << 16);
  DWORD got = 0;
  bool read = true;
  // A successful read of zero bytes marks the end of the file; a failed read leaves the loop with
  // read false.
  while ((read = ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) &&
         got > 0) {
    content.append(buffer.data(), got);
  }
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (!read) {
    Failed(error, reason);
    return std::nullopt;
  }
  return content;
}

bool ReplaceWholeFile(const std::string& nativePath, std::string_view content,
                      std::string* reason) {
  const std::wstring path = WideText(nativePath);
  const DWORD old = GetFileAttributesW(path.c_str());
  if (old != INVALID_FILE_ATTRIBUTES &&
      (old & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    return Failed(ERROR_ACCESS_DENIED, reason);
  }
  const std::wstring directory = DirectoryOf(path);
  MakeDirectories(directory);
  std::mt19937_64 random{std::random_device{}()};
  wchar_t name[40];
  std::swprintf(name, 40, L"\\.trovasco32-%016llx.tmp", static_cast<unsigned long long>(random()));
  // In the target's own directory the final move is a rename within one volume; MoveFileExW is not
  // given leave to copy.
  const std::wstring temp = directory + name;
  // CREATE_NEW fails if the name is taken, so no existing file is overwritten.
  const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed(GetLastError(), reason);
  bool complete = true;
  DWORD error = ERROR_SUCCESS;
  for (std::size_t done = 0; complete && done < content.size();) {
    DWORD written = 0;
    // WriteFile counts in a DWORD, so content goes out in pieces of at most 1 MiB: 2.5 MiB takes
    // writes of 1, 1 and 0.5 when each is complete.
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1 << 20));
    // A write that succeeds with zero bytes counts as a failure, or the loop would never advance.
    complete = WriteFile(file, content.data() + done, chunk, &written, nullptr) && written > 0;
    done += written;
  }
  if (!complete) error = GetLastError();
  // The new file takes the old one's attributes; a first one is plain.
  FILE_BASIC_INFO basic{};
  // Zero in a FILE_BASIC_INFO field means "leave unchanged": the zeroed times stay untouched, but
  // zero attributes would keep the temporary hidden, hence the explicit normal.
  basic.FileAttributes = old != INVALID_FILE_ATTRIBUTES && old != 0 ? old : FILE_ATTRIBUTE_NORMAL;
  if (complete && !(FlushFileBuffers(file) &&
                    SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic))) {
    complete = false;
    error = GetLastError();
  }
  // Closed before the move, since the handle was opened without sharing; an earlier error is kept
  // over a failure of the close.
  if (!CloseHandle(file) && complete) {
    complete = false;
    error = GetLastError();
  }
  if (complete && !MoveFileExW(temp.c_str(), path.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    complete = false;
    error = GetLastError();
  }
  if (!complete) {
    SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(temp.c_str());
    return Failed(error, reason);
  }
  return true;
}

}  // namespace platform
