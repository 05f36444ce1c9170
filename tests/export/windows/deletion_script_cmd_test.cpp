// The deletion script run for real by the Windows command interpreter, on a drive letter mapped
// for the test. The script is saved in the OEM code page: the one cmd reads a batch file in,
// and the one an editor saves in when asked for a DOS or OEM text (Notepad's "ANSI" and UTF-8
// would turn accented names into other names for cmd). Names hold blanks, % & ( ) ^ ! and
// accented letters.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "export/deletion_script.h"
#include "support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

std::wstring Wide(const std::string& utf8) {
  const std::u8string text(utf8.begin(), utf8.end());
  return fs::path(text).wstring();
}

std::string Oem(const std::string& utf8) {
  const std::wstring wide = Wide(utf8);
  BOOL lost = FALSE;
  const int size = WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, &lost);
  std::string oem(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(wide.size()), oem.data(), size,
                      nullptr, &lost);
  EXPECT_FALSE(lost) << "the OEM code page cannot hold " << utf8;
  return oem;
}

using UnixName = char*(CDECL*)(LPCWSTR);

// Wine's own name of a path on the Unix side, or nothing when not under Wine.
std::string UnixPathOf(const std::wstring& path) {
  const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* name = unixName ? unixName(path.c_str()) : nullptr;
  if (name == nullptr) return {};
  std::string result = name;
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

// A drive letter bound to a directory for the life of the object, as "subst" binds one. Wine
// keeps such a binding to the process that made it; there the drive is mapped in the prefix,
// as a link in its dosdevices folder, so that cmd sees it too.
class MappedDrive {
 public:
  explicit MappedDrive(const std::string& directory) {
    const DWORD used = GetLogicalDrives();
    const std::string dosDevices = UnixPathOf(L"C:\\");
    for (wchar_t letter = L'P'; letter <= L'Y' && device_.empty(); ++letter) {
      if (used & (DWORD{1} << (letter - L'A'))) continue;
      const std::wstring device{letter, L':'};
      if (!dosDevices.empty()) {
        // ".../dosdevices/c:/" gives ".../dosdevices/p:".
        link_ = dosDevices.substr(0, dosDevices.rfind("c:")) +
                static_cast<char>(letter - L'A' + 'a') + ":";
        RunUnix(L"Z:\\bin\\ln -s \"" + Wide(UnixPathOf(Wide(directory))) + L"\" \"" + Wide(link_) +
                L"\"");
        device_ = device;
      } else if (DefineDosDeviceW(0, device.c_str(), Wide(directory).c_str())) {
        device_ = device;
      }
    }
  }
  ~MappedDrive() {
    if (!link_.empty()) {
      RunUnix(L"Z:\\bin\\rm -f \"" + Wide(link_) + L"\"");
    } else if (!device_.empty()) {
      DefineDosDeviceW(DDD_REMOVE_DEFINITION, device_.c_str(), nullptr);
    }
  }
  // Wine starts a Unix program through a helper that may end before the program does: the
  // link is waited for.
  bool Mapped() const {
    for (int attempt = 0; attempt < 200 && !device_.empty(); ++attempt) {
      if (GetFileAttributesW((device_ + L"\\").c_str()) != INVALID_FILE_ATTRIBUTES) return true;
      Sleep(50);
    }
    return false;
  }
  char Letter() const { return static_cast<char>(device_[0] - L'A' + 'a'); }

 private:
  static void RunUnix(std::wstring command) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
      return;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }

  std::wstring device_;
  std::string link_;  // the prefix's link for the drive, under Wine
};

// Runs "cmd options /c script" with a key press waiting in its input, for "pause"; its exit
// code.
DWORD RunScript(const std::string& script, const std::string& keys, const std::string& log,
                const std::wstring& options = L"") {
  std::wstring command = L"cmd.exe " + options + L"/c \"" + Wide(script) + L"\"";
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE input = CreateFileW(Wide(keys).c_str(), GENERIC_READ, FILE_SHARE_READ, &inherited,
                                   OPEN_EXISTING, 0, nullptr);
  const HANDLE output = CreateFileW(Wide(log).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                    CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  DWORD code = ~DWORD{0};
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                     nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(input);
  CloseHandle(output);
  return code;
}

// A file of any name Windows' own rules would change, made and looked at in the exact form.
std::wstring Exact(const std::string& native) { return L"\\\\?\\" + Wide(native); }

void MakeExactFile(const std::string& native, const std::string& content) {
  const HANDLE file = CreateFileW(Exact(native).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << native;
  DWORD written = 0;
  WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
}

bool ExactExists(const std::string& native) {
  return GetFileAttributesW(Exact(native).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Names that Windows' path rules would read as another name, each beside the look-alikes that
// such a reading would hit; with delayed expansion off and on.
class DeletionScriptHardNames : public testing::TestWithParam<const wchar_t*> {};

TEST_P(DeletionScriptHardNames, DeleteExactlyTheirFilesAndNoLookAlike) {
  testsupport::TempTree tree;
  const std::string longDir = "usr\\" + std::string(200, 'l');
  const std::vector<std::string> dirs = {"usr", "usr\\d.", "usr\\d", "usr\\caret^", longDir};
  const std::vector<std::string> orphans = {
      "usr\\a.",   "usr\\a ",     "usr\\a..", "usr\\con",   "usr\\nul.txt", "usr\\aux.c",
      "usr\\com1", "usr\\lpt3.x", "usr\\...", "usr\\a!b!c", "usr\\d.\\x",   "usr\\caret^\\y"};
  // Too long for cmd's own commands: left out, and so is its directory's removal.
  const std::string tooLong = longDir + "\\" + std::string(80, 'f') + ".txt";
  const std::vector<std::string> kept = {"usr\\a",    "usr\\ac",    "usr\\a!b",  "usr\\b!c",
                                         "usr\\d\\x", "usr\\nul_x", "usr\\com10"};
  tree.Dir("drive");
  const std::string root = tree.Native("drive") + "\\";
  for (const std::string& dir : dirs) {
    ASSERT_TRUE(CreateDirectoryW(Exact(root + dir).c_str(), nullptr)) << dir;
  }
  for (const std::string& file : orphans) MakeExactFile(root + file, "orphan");
  MakeExactFile(root + tooLong, "orphan");
  for (const std::string& file : kept) MakeExactFile(root + file, "kept");
  const MappedDrive drive(tree.Native("drive"));
  ASSERT_TRUE(drive.Mapped()) << "no drive letter could be mapped";

  std::vector<std::string> rows;
  for (const std::string& file : orphans)
    rows.push_back(std::string{drive.Letter(), ':', '\\'} + file);
  rows.push_back(std::string{drive.Letter(), ':', '\\'} + tooLong);
  const std::string script = exporting::BuildDeletionScript(
      static_cast<int>(rows.size()), [&](int index) { return std::string_view(rows.at(index)); });
  {
    std::ofstream out(fs::path(Wide(tree.Native("script.bat"))), std::ios::binary);
    out << Oem(script) << "\r\n";
  }
  tree.File("keys.txt", "\r\n\r\n");
  RunScript(tree.Native("script.bat"), tree.Native("keys.txt"), tree.Native("cmd.log"), GetParam());

  for (const std::string& file : orphans) EXPECT_FALSE(ExactExists(root + file)) << file;
  for (const std::string& file : kept) EXPECT_TRUE(ExactExists(root + file)) << file;
  EXPECT_TRUE(ExactExists(root + tooLong));
  for (const char* dir : {"usr\\d.", "usr\\caret^"}) {
    EXPECT_FALSE(ExactExists(root + dir)) << dir;  // emptied, so removed
  }
  EXPECT_TRUE(ExactExists(root + "usr\\d"));
  if (HasFailure()) std::cout << "script:\n" << script << "\ncmd said:\n" << tree.Read("cmd.log");
}

INSTANTIATE_TEST_SUITE_P(DelayedExpansion, DeletionScriptHardNames, testing::Values(L"", L"/v:on "),
                         [](const auto& instance) { return *instance.param ? "On" : "Off"; });

TEST(DeletionScriptUnderCmd, DeletesExactlyTheOrphansAndTheirEmptiedDirectories) {
  testsupport::TempTree tree;
  const std::vector<std::string> orphans = {
      "usr/100% pieno/a & b (1).txt",
      "usr/100% pieno/^caret!.txt",
      "usr/città vecchia/perché.txt",
      "usr/città vecchia/sub (x)/è già.txt",
      "usr/keep/go%PATH%.txt",
      "usr/keep/!bang! ^^ & (x).txt",
      "root file.txt",
  };
  const std::vector<std::string> kept = {"usr/keep/stay.txt", "usr/keep/%PATH%/x.txt",
                                         "usr/perché.txt", "usr/100%.txt"};
  for (const std::string& file : orphans) tree.File("drive/" + file, "orphan");
  for (const std::string& file : kept) tree.File("drive/" + file, "kept");
  const MappedDrive drive(tree.Native("drive"));
  ASSERT_TRUE(drive.Mapped()) << "no drive letter could be mapped";

  std::vector<std::string> rows;
  for (std::string file : orphans) {
    for (char& c : file) c = c == '/' ? '\\' : c;
    rows.push_back(std::string{drive.Letter(), ':', '\\'} + file);
  }
  const std::string script = exporting::BuildDeletionScript(
      static_cast<int>(rows.size()), [&](int index) { return std::string_view(rows.at(index)); });
  {
    std::ofstream out(fs::path(Wide(tree.Native("script.bat"))), std::ios::binary);
    out << Oem(script) << "\r\n";
  }
  tree.File("keys.txt", "\r\n\r\n");
  RunScript(tree.Native("script.bat"), tree.Native("keys.txt"), tree.Native("cmd.log"));

  for (const std::string& file : orphans) EXPECT_FALSE(tree.Exists("drive/" + file)) << file;
  for (const std::string& file : kept) EXPECT_EQ(tree.Read("drive/" + file), "kept") << file;
  EXPECT_FALSE(tree.Exists("drive/usr/città vecchia"));
  EXPECT_FALSE(tree.Exists("drive/usr/100% pieno"));
  EXPECT_EQ(tree.List("drive/usr"), (std::vector<std::string>{"100%.txt", "keep", "perché.txt"}));
  EXPECT_EQ(tree.List("drive"), std::vector<std::string>{"usr"});
  EXPECT_EQ(tree.List(""),
            (std::vector<std::string>{"cmd.log", "drive", "keys.txt", "script.bat"}));
  if (HasFailure()) std::cout << "script:\n" << script << "\ncmd said:\n" << tree.Read("cmd.log");
}

}  // namespace
