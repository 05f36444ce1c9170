/*
 * Holds a drive by locking one byte of a file named after its root, through a handle that is then
 * wrapped in a C runtime descriptor. TryTake owns the raw handle until the wrapping succeeds; from
 * then on the descriptor does, and the destructor closes both through it.
 */
#include <io.h>
#include <shlobj.h>
#include <windows.h>

#include "platform/runs/lock_file_name_p.h"
#include "platform/runs/target_lock.h"
#include "platform/system/wide_text_windows.h"

namespace platform {

// The descriptor wraps the lock file's handle; the system drops the lock when it is closed.
TargetLock::~TargetLock() { _close(fd_); }

// The user's own local application data folder: no other user may enter it.
std::string TargetLock::Directory() {
  PWSTR path = nullptr;
  std::string folder = ".";
  if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path) == S_OK) {
    folder = Utf8Text(path);
  }
  // Runs after a failure as well; CoTaskMemFree accepts null.
  CoTaskMemFree(path);
  return folder + "\\Trovasco32";
}

std::unique_ptr<TargetLock> TargetLock::TryTake(const std::string& driveRoot,
                                                std::string& failure) {
  const std::string directory = Directory();
  // The result is not looked at: the call also fails when the directory exists, and one that
  // cannot be made shows when the file is opened.
  CreateDirectoryW(WideText(directory).c_str(), nullptr);
  const std::string path = directory + "\\" + LockFileName(driveRoot);
  // Sharing lets a second run open the file too, so that a busy drive is reported by LockFileEx as
  // ERROR_LOCK_VIOLATION.
  const HANDLE file = CreateFileW(WideText(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    failure = "il file di blocco " + path + " non si può aprire: errore " +
              std::to_string(GetLastError());
    return nullptr;
  }
  OVERLAPPED whole{};
  // The byte at offset 0 may be locked even in an empty file.
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
    const DWORD error = GetLastError();
    CloseHandle(file);
    failure =
        error == ERROR_LOCK_VIOLATION
            ? "la destinazione è già in uso da un'altra esecuzione di trovasco32"
            : "il file di blocco " + path + " non si può bloccare: errore " + std::to_string(error);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
  if (fd < 0) {
    CloseHandle(file);
    failure = "il file di blocco " + path + " non si può tenere aperto";
    return nullptr;
  }
  return std::unique_ptr<TargetLock>(new TargetLock(fd));
}

}  // namespace platform
