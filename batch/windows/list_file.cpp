/*
 * Writes a list file under a temporary hidden name and moves it to its final name only when
 * complete, so a reader never finds a half-written list under that name.
 */
#include "batch/list_file.h"

#include <windows.h>

#include "platform/copying/temp_file_windows.h"
#include "platform/system/system_reason_windows.h"
#include "platform/system/wide_text_windows.h"

namespace batch {

std::string WriteListFile(const std::string& directory, const std::string& name,
                          std::string_view content) {
  const std::wstring folder = platform::WideText(directory);
  std::wstring temporary;
  platform::UniqueHandle file = platform::CreateTempFile(folder, FILE_ATTRIBUTE_HIDDEN, temporary);
  if (!file.Valid()) return platform::SystemReason(GetLastError());
  // Times left at zero tell the system to keep them; only the attributes change, which takes the
  // hidden mark off.
  FILE_BASIC_INFO plain{};
  plain.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  // The order matters: the content is flushed before the rename, and the first step that fails
  // skips the rest.
  if (platform::WriteAll(file.Get(), content) && FlushFileBuffers(file.Get()) &&
      SetFileInformationByHandle(file.Get(), FileBasicInfo, &plain, sizeof plain) && file.Close() &&
      MoveFileExW(temporary.c_str(), (folder + L"\\" + platform::WideText(name)).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return {};
  }
  // Read before the clean-up, whose own calls could replace the error code.
  const std::string failure = platform::SystemReason(GetLastError());
  file.Close();
  platform::RemoveTempFile(temporary);
  return failure;
}

}  // namespace batch
