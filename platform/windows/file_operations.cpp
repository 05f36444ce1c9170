#include "platform/file_operations.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/open_file_limit.h"
#include "platform/windows/held_levels.h"
#include "platform/windows/long_path.h"

namespace platform {
namespace {

// A file path never ends in a backslash; "g:\usr\a\" names no file.
bool NamesFile(std::string_view path) { return !path.empty() && path.back() != '\\'; }

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // A network file may report a write error only here.
  bool Close() {
    if (!Valid()) return true;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

bool CopyData(HANDLE from, HANDLE to) {
  std::vector<char> buffer(1 << 20);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return false;
    if (got == 0) return true;
    for (DWORD done = 0; done < got;) {
      DWORD written = 0;
      if (!WriteFile(to, buffer.data() + done, got - done, &written, nullptr) || written == 0) {
        return false;
      }
      done += written;
    }
  }
}

// A new, empty file with a unique hidden name in dir, open for writing; its name in name.
Handle CreateTempFile(const std::wstring& dir, std::wstring& name) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t candidate[40];
    std::swprintf(candidate, 40, L".trovasco32-%016llx.tmp",
                  static_cast<unsigned long long>(random()));
    name = dir + (dir.back() == L'\\' ? L"" : L"\\") + candidate;
    Handle file(CreateFileW(name.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (file.Valid()) return file;
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return Handle(INVALID_HANDLE_VALUE);
}

void RemoveTempFile(const std::wstring& name) {
  SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(name.c_str());
}

// The bits a copy takes over from its source.
constexpr DWORD kCopiedAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// The data goes to a hidden file beside the target, reaches the disk, then takes the source's
// attributes and last-write time, and only then the target's name, in one step that replaces
// the old target: a crash leaves either the old target or the whole copy, never a half-written
// file that looks current.
bool CopyOne(const DriveTable& drives, std::string_view source, std::string_view target) {
  if (!NamesFile(source) || !NamesFile(target)) return false;
  const std::optional<DriveTable::NativePath> sourceNative = drives.ToNativePath(source);
  const std::optional<DriveTable::NativePath> targetNative = drives.ToNativePath(target);
  if (!sourceNative || !targetNative || sourceNative->names.empty() || targetNative->names.empty()) {
    return false;
  }
  // A reparse point is opened as itself and refused: only a plain file is copied.
  const std::wstring sourcePath = LongPath(*sourceNative);
  Handle in(CreateFileW(sourcePath.c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  BY_HANDLE_FILE_INFORMATION sourceInfo{};
  if (!in.Valid() || !GetFileInformationByHandle(in.Get(), &sourceInfo) ||
      (sourceInfo.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      IsReparsePoint(sourceInfo.dwFileAttributes, sourcePath)) {
    return false;
  }

  HeldLevels levels;
  if (levels.Hold(*targetNative, targetNative->names.size() - 1) != HoldOutcome::Held) return false;
  const std::wstring targetPath = LongPath(*targetNative);
  const DWORD targetAttributes = GetFileAttributesW(targetPath.c_str());
  if (targetAttributes == INVALID_FILE_ATTRIBUTES) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  } else if (targetAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
    return false;  // a read-only target refuses the copy
  }

  std::wstring tempName;
  Handle out = CreateTempFile(LongPath(*targetNative, targetNative->names.size() - 1), tempName);
  if (!out.Valid()) return false;
  FILE_BASIC_INFO stamp{};
  stamp.LastWriteTime.LowPart = sourceInfo.ftLastWriteTime.dwLowDateTime;
  stamp.LastWriteTime.HighPart = static_cast<LONG>(sourceInfo.ftLastWriteTime.dwHighDateTime);
  // No bit at all is written as "normal": a zero would keep the temporary file's hidden bit.
  stamp.FileAttributes = sourceInfo.dwFileAttributes & kCopiedAttributes;
  if (stamp.FileAttributes == 0) stamp.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  const bool complete =
      CopyData(in.Get(), out.Get()) && FlushFileBuffers(out.Get()) &&
      SetFileInformationByHandle(out.Get(), FileBasicInfo, &stamp, sizeof stamp) && out.Close() &&
      MoveFileExW(tempName.c_str(), targetPath.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!complete) {
    out.Close();
    RemoveTempFile(tempName);
  }
  return complete;
}

}  // namespace

// Each copy reaches the disk before it takes its name, so nothing waits for a later flush.
CopyRun::CopyRun() : mostWaiting_(std::clamp<std::size_t>(OpenFileLimit() / 4, 16, 1024)) {}

CopyRun::~CopyRun() { Flush(); }

bool CopyRun::Copy(const DriveTable& drives, std::string_view source, std::string_view target) {
  return CopyOne(drives, source, target);
}

void CopyRun::Flush() {}

bool MakeDirectory(const DriveTable& drives, std::string_view path) {
  const std::optional<DriveTable::NativePath> native = drives.ToNativePath(path);
  if (!native || native->names.empty()) return false;
  HeldLevels levels;
  return levels.Hold(*native, native->names.size() - 1) == HoldOutcome::Held &&
         CreateDirectoryW(LongPath(*native).c_str(), nullptr);
}

bool DeleteFileAt(const DriveTable& drives, std::string_view path) {
  if (!NamesFile(path)) return false;
  const std::optional<DriveTable::NativePath> native = drives.ToNativePath(path);
  if (!native || native->names.empty()) return false;
  HeldLevels levels;
  if (levels.Hold(*native, native->names.size() - 1) != HoldOutcome::Held) return false;
  const std::wstring nativePath = LongPath(*native);
  const DWORD attributes = GetFileAttributesW(nativePath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
    return false;
  }
  // A symbolic link to a file is removed as the link itself.
  return DeleteFileW(nativePath.c_str()) != 0;
}

}  // namespace platform
