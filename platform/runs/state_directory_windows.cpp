#include <shlobj.h>
#include <windows.h>

#include "platform/runs/state_directory.h"
#include "platform/settings/profile_file.h"
#include "platform/settings/settings_location_windows_p.h"
#include "platform/system/wide_text_windows.h"

namespace platform {
namespace {

std::wstring KnownFolder(REFKNOWNFOLDERID folder) {
  PWSTR path = nullptr;
  std::wstring result;
  if (SHGetKnownFolderPath(folder, 0, nullptr, &path) == S_OK) result = path;
  CoTaskMemFree(path);
  return result;
}

std::wstring WindowsFolder() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

}  // namespace

std::wstring AdoptedSettingsFile(const std::wstring& folder, const std::wstring& oldFolder,
                                 const std::wstring& fileName) {
  const std::wstring path = folder + L"\\" + fileName;
  const std::wstring old = oldFolder + L"\\" + fileName;
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES || oldFolder.empty() ||
      GetFileAttributesW(old.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return path;
  }
  CreateDirectoryW(folder.c_str(), nullptr);
  if (CopyFileW(old.c_str(), path.c_str(), TRUE)) {
    // The copy takes the old file's read-only mark too; here the file must stay writable.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  }
  return path;
}

// The user's application data folder, where every user may write: the Windows directory, the
// file's place of old, is not writable for ordinary users on current Windows.
std::string ConfigurationFilePath(const std::string& fileName) {
  std::wstring appData = KnownFolder(FOLDERID_RoamingAppData);
  if (appData.empty()) appData = L".";
  return Utf8Text(
      AdoptedSettingsFile(appData + L"\\Trovasco32", WindowsFolder(), WideText(fileName)));
}

// The local (not roaming) application data: the outcome of a run belongs to this computer.
std::string StateDirectoryPath() {
  std::wstring localAppData = KnownFolder(FOLDERID_LocalAppData);
  if (localAppData.empty()) localAppData = L".";
  return Utf8Text(localAppData + L"\\Trovasco32");
}

}  // namespace platform
