#include "support/temp_tree.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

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

void MakeParents(const std::string& path) { fs::create_directories(PathOf(path).parent_path()); }

// Wine 8 answers CreateSymbolicLinkW with success and makes nothing; a link that the Unix side
// makes is shown by Wine as a reparse point, as Windows shows a symbolic link.
bool MakeUnixLink(const std::string& path, const std::string& target) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unixName == nullptr) return false;
  char* unixPath = unixName(PathOf(path).c_str());
  if (unixPath == nullptr) return false;
  std::string unixTarget = target;
  if (PathOf(target).is_absolute()) {
    char* resolved = unixName(PathOf(target).c_str());
    if (resolved == nullptr) return false;
    unixTarget = resolved;
    HeapFree(GetProcessHeap(), 0, resolved);
  } else {
    std::replace(unixTarget.begin(), unixTarget.end(), '\\', '/');
  }
  std::wstring command = L"Z:\\bin\\ln -s \"" + PathOf(unixTarget).wstring() + L"\" \"" +
                         PathOf(unixPath).wstring() + L"\"";
  HeapFree(GetProcessHeap(), 0, unixPath);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  // Wine starts a Unix program through a helper that may end before the program does, or, in a
  // program with windows, not at all: the link itself is what is waited for.
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int attempt = 0; attempt < 200; ++attempt) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(PathOf(path).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      FindClose(search);
      return true;
    }
    Sleep(50);
  }
  return false;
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

TempTree::~TempTree() {
  // Read-only files would stop the removal: clear the mark first.
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(PathOf(root_), error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  fs::remove_all(PathOf(root_), error);
}

std::string TempTree::Native(const std::string& relative) const {
  std::string path = relative.empty() ? root_ : root_ + "\\" + relative;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

void TempTree::File(const std::string& relative, const std::string& content, std::time_t mtime) {
  const std::string path = Native(relative);
  MakeParents(path);
  std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
  if (!out) Fail("create", path);
  out << content;
  out.close();
  if (!out) Fail("write", path);
  if (mtime != 0) SetMtime(relative, mtime);
}

void TempTree::Dir(const std::string& relative) { fs::create_directories(PathOf(Native(relative))); }

void TempTree::Symlink(const std::string& relative, const std::string& linkTarget) {
  const std::string path = Native(relative);
  MakeParents(path);
  std::string target = linkTarget;
  std::replace(target.begin(), target.end(), '/', '\\');
  const fs::path resolved = PathOf(target).is_absolute() ? PathOf(target)
                                                          : PathOf(path).parent_path() / PathOf(target);
  const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE |
                      (fs::is_directory(resolved) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
  if (CreateSymbolicLinkW(PathOf(path).c_str(), PathOf(target).c_str(), flags) && Exists(relative)) {
    return;
  }
  if (!MakeUnixLink(path, target)) Fail("symlink", path);
}

void TempTree::Fifo(const std::string& relative) {
  SetLastError(ERROR_NOT_SUPPORTED);
  Fail("no FIFO on Windows:", Native(relative));
}

void TempTree::SetReadOnly(const std::string& relative, bool readOnly) {
  const std::string path = Native(relative);
  const DWORD attributes = GetFileAttributesW(PathOf(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) Fail("attributes", path);
  const DWORD changed = readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                                 : attributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
  if (!SetFileAttributesW(PathOf(path).c_str(), changed)) Fail("set attributes", path);
}

void TempTree::SetMtime(const std::string& relative, std::time_t mtime) {
  const std::string path = Native(relative);
  const HANDLE file =
      CreateFileW(PathOf(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                  nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("open", path);
  const auto ticks = static_cast<unsigned long long>((mtime + 11644473600LL) * 10000000LL);
  FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  const bool set = SetFileTime(file, nullptr, &time, &time);
  CloseHandle(file);
  if (!set) Fail("set time", path);
}

std::string TempTree::Read(const std::string& relative) const {
  const std::string path = Native(relative);
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in) Fail("open", path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TempTree::Exists(const std::string& relative) const {
  return GetFileAttributesW(PathOf(Native(relative)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> TempTree::List(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(PathOf(Native(relative)))) {
    names.push_back(Utf8Of(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

platform::DriveTable TempTree::Drives(std::initializer_list<std::pair<char, std::string>> letters) {
  std::vector<platform::Drive> drives;
  for (const auto& [letter, relative] : letters) {
    Dir(relative);
    platform::Drive drive;
    drive.letter = letter;
    drive.root = Native(relative);
    drives.push_back(drive);
  }
  return platform::DriveTable(std::move(drives));
}

}  // namespace testsupport
