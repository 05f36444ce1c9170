#include "support/temp_tree.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw std::runtime_error("TempTree: " + what + " " + path + ": error " +
                           std::to_string(GetLastError()));
}

fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The long form of an absolute path: trees deeper than MAX_PATH are made and read too.
std::wstring LongOf(const std::string& path) { return L"\\\\?\\" + PathOf(path).wstring(); }

// Makes every missing directory of path (long form), from its drive's root down.
void MakeDirectories(const std::wstring& path) {
  for (std::size_t end = path.find(L'\\', 7); end != std::wstring::npos;
       end = path.find(L'\\', end + 1)) {
    CreateDirectoryW(path.substr(0, end).c_str(), nullptr);
  }
  if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    throw std::runtime_error("TempTree: create directory: error " + std::to_string(GetLastError()));
  }
}

void MakeParents(const std::string& path) {
  const std::wstring full = LongOf(path);
  MakeDirectories(full.substr(0, full.rfind(L'\\')));
}

// Removes path (long form) with everything in it, read-only entries and links as themselves.
void RemoveAll(const std::wstring& path) {
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    DeleteFileW(path.c_str());
    return;
  }
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") RemoveAll(path + L"\\" + name);
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
  }
  RemoveDirectoryW(path.c_str());
}

// The name that Wine's Unix side gives path; empty on Windows itself, which has no such side.
std::string UnixNameOf(const std::string& path) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* name = unixName ? unixName(PathOf(path).c_str()) : nullptr;
  if (name == nullptr) return {};
  std::string unixPath = name;
  HeapFree(GetProcessHeap(), 0, name);
  return unixPath;
}

// Runs a program of Wine's Unix side (a Windows path on Wine's drive of the Unix root) with the
// Unix texts given, until done() holds; false when it cannot be started or done() never holds.
bool RunOnUnixSide(const std::wstring& program, const std::vector<std::string>& arguments,
                   const std::function<bool()>& done) {
  std::wstring command = program;
  for (const std::string& argument : arguments)
    command += L" \"" + PathOf(argument).wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  // Wine starts a Unix program through a helper that may end before the program does, or, in a
  // program with windows, not at all: what the program makes is what is waited for.
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (done()) return true;
    Sleep(50);
  }
  return false;
}

// Wine 8 answers CreateSymbolicLinkW with success and makes nothing; a link that the Unix side
// makes is shown by Wine as a reparse point, as Windows shows a symbolic link.
bool MakeUnixLink(const std::string& path, const std::string& target) {
  const std::string unixPath = UnixNameOf(path);
  if (unixPath.empty()) return false;
  std::string unixTarget = target;
  if (PathOf(target).is_absolute()) {
    unixTarget = UnixNameOf(target);
    if (unixTarget.empty()) return false;
  } else {
    std::replace(unixTarget.begin(), unixTarget.end(), '\\', '/');
  }
  return RunOnUnixSide(L"Z:\\bin\\ln -s", {unixTarget, unixPath}, [&path] {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(PathOf(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
  });
}

}  // namespace

TempTree::TempTree() {
  std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("trovasco-test-" + std::to_string(random() % 1000000000));
    if (CreateDirectoryW(candidate.c_str(), nullptr)) root_ = Utf8Of(candidate);
  }
  if (root_.empty()) Fail("create", "trovasco-test-*");
}

TempTree::~TempTree() { RemoveAll(LongOf(root_)); }

std::string TempTree::Native(const std::string& relative) const {
  std::string path = relative.empty() ? root_ : root_ + "\\" + relative;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

void TempTree::File(const std::string& relative, const std::string& content, std::time_t mtime) {
  const std::string path = Native(relative);
  MakeParents(path);
  const HANDLE file = CreateFileW(LongOf(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("create", path);
  DWORD written = 0;
  const bool complete =
      content.empty() ||
      (WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
       written == content.size());
  CloseHandle(file);
  if (!complete) Fail("write", path);
  if (mtime != 0) SetMtime(relative, mtime);
}

void TempTree::Dir(const std::string& relative) { MakeDirectories(LongOf(Native(relative))); }

void TempTree::Symlink(const std::string& relative, const std::string& linkTarget) {
  const std::string path = Native(relative);
  MakeParents(path);
  std::string target = linkTarget;
  std::replace(target.begin(), target.end(), '/', '\\');
  const fs::path resolved =
      PathOf(target).is_absolute() ? PathOf(target) : PathOf(path).parent_path() / PathOf(target);
  const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE |
                      (fs::is_directory(resolved) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
  if (CreateSymbolicLinkW(PathOf(path).c_str(), PathOf(target).c_str(), flags) &&
      Exists(relative)) {
    return;
  }
  if (!MakeUnixLink(path, target)) Fail("symlink", path);
}

// Windows itself refuses to rename a directory that another handle holds without leave to
// delete, and knows no process outside that rule; under Wine, the Unix side is one.
bool TempTree::RenameAsOutsider(const std::string& from, const std::string& to) {
  const std::string unixRoot = UnixNameOf(root_);
  if (unixRoot.empty()) return false;
  return RunOnUnixSide(L"Z:\\bin\\mv", {unixRoot + "/" + from, unixRoot + "/" + to},
                       [this, &from, &to] { return !Exists(from) && Exists(to); });
}

void TempTree::Fifo(const std::string& relative) {
  SetLastError(ERROR_NOT_SUPPORTED);
  Fail("no FIFO on Windows:", Native(relative));
}

void TempTree::SetReadOnly(const std::string& relative, bool readOnly) {
  const std::string path = Native(relative);
  const DWORD attributes = GetFileAttributesW(LongOf(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) Fail("attributes", path);
  const DWORD changed = readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                                 : attributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
  if (!SetFileAttributesW(LongOf(path).c_str(), changed)) Fail("set attributes", path);
}

void TempTree::SetMtime(const std::string& relative, std::time_t mtime) {
  const std::string path = Native(relative);
  const HANDLE file = CreateFileW(
      LongOf(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("open", path);
  const auto ticks = static_cast<unsigned long long>((mtime + 11644473600LL) * 10000000LL);
  FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  const bool set = SetFileTime(file, nullptr, &time, &time);
  CloseHandle(file);
  if (!set) Fail("set time", path);
}

std::string TempTree::Read(const std::string& relative) const {
  const std::string path = Native(relative);
  const HANDLE file = CreateFileW(LongOf(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("open", path);
  std::string content;
  char buffer[1 << 16];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
    content.append(buffer, got);
  CloseHandle(file);
  return content;
}

bool TempTree::ShowsAsLink(const std::string& relative) const {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(LongOf(Native(relative)).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool TempTree::Exists(const std::string& relative) const {
  return GetFileAttributesW(LongOf(Native(relative)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> TempTree::List(const std::string& relative) const {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((LongOf(Native(relative)) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) Fail("list", Native(relative));
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8Of(fs::path(name)));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testsupport
