#include "batch/list_file.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace batch {
namespace {

std::wstring Wide(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

std::string ErrorText(DWORD error) { return "errore " + std::to_string(error); }

}  // namespace

std::string WriteListFile(const std::string& directory, const std::string& name,
                          std::string_view content) {
  std::mt19937_64 random{std::random_device{}()};
  const std::wstring folder = Wide(directory) + L"\\";
  const std::wstring temporary =
      folder + L".trovasco32-" + std::to_wstring(random() % 1000000000000ULL) + L".tmp";
  const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ErrorText(GetLastError());
  bool complete = true;
  for (std::size_t done = 0; complete && done < content.size();) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1 << 20));
    complete = WriteFile(file, content.data() + done, chunk, &written, nullptr) && written > 0;
    done += written;
  }
  complete = complete && FlushFileBuffers(file);
  complete = CloseHandle(file) && complete &&
             MoveFileExW(temporary.c_str(), (folder + Wide(name)).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (complete) return {};
  const std::string failure = ErrorText(GetLastError());
  DeleteFileW(temporary.c_str());
  return failure;
}

}  // namespace batch
