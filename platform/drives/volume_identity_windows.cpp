#include <windows.h>

#include <cstdio>

#include "platform/drives/volume_identity.h"
#include "platform/system/wide_text_windows.h"

namespace platform {

// A drive letter's root is always a volume of its own: a disk that is not there takes its root
// with it. Its label and serial number are the ones the system shows.
VolumeIdentity VolumeOfRoot(const std::string& nativeRoot) {
  VolumeIdentity identity;
  std::wstring root = WideText(nativeRoot);
  if (!root.empty() && root.back() != L'\\') root += L'\\';
  wchar_t label[MAX_PATH + 1] = {};
  DWORD serial = 0;
  // A drive without its medium must not ask the user to insert one.
  DWORD oldMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS, &oldMode);
  const bool read = GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, &serial, nullptr,
                                          nullptr, nullptr, 0) != 0;
  SetThreadErrorMode(oldMode, nullptr);
  if (!read) return identity;
  identity.mounted = true;
  identity.label = Utf8Text(label);
  char id[16];
  std::snprintf(id, sizeof id, "%04lX-%04lX", static_cast<unsigned long>(serial >> 16),
                static_cast<unsigned long>(serial & 0xFFFF));
  identity.id = id;
  return identity;
}

}  // namespace platform
