// Where the settings file lives on Windows, and the first start that takes over the file from
// the Windows directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/settings/profile_file.h"
#include "platform/settings/settings_location_windows_p.h"
#include "platform/system/wide_text_windows.h"
#include "support/temp_tree.h"

namespace {

// Both folders are handed to AdoptedSettingsFile as arguments, so the tests stay inside the
// temporary tree and never touch the user's real settings.
class SettingsLocationTest : public testing::Test {
 protected:
  std::wstring Folder(const std::string& relative) {
    return platform::WideText(tree.Native(relative));
  }
  std::string Adopted() {
    return platform::Utf8Text(platform::AdoptedSettingsFile(Folder("appdata/Trovasco32"),
                                                            Folder("windows"), L"TROVASCO32.INI"));
  }

  testsupport::TempTree tree;
};

TEST_F(SettingsLocationTest, TheFirstStartTakesOverTheFileOfTheWindowsDirectory) {
  tree.File("windows/TROVASCO32.INI", "[Defaults]\r\nSrcPath=e:\\dati\\\r\n[Altro]\r\nx=1\r\n");
  // The old file is read-only to show that the adopted one does not inherit the mark; otherwise
  // the WriteString below would fail.
  tree.SetReadOnly("windows/TROVASCO32.INI");
  // Only the parent exists; the Trovasco32 folder below it has to be made on the way.
  tree.Dir("appdata");
  const std::string path = Adopted();
  EXPECT_EQ(path, tree.Native("appdata/Trovasco32/TROVASCO32.INI"));
  platform::ProfileFile file(path);
  EXPECT_EQ(file.ReadString("Defaults", "SrcPath", ""), "e:\\dati\\");
  // Written where every user may write; the old file stays as it was.
  EXPECT_TRUE(file.WriteString("Defaults", "SrcPath", "f:\\"));
  // Writing one key must keep sections the program does not know.
  EXPECT_EQ(file.ReadString("Altro", "x", ""), "1");
  EXPECT_EQ(platform::ProfileFile(tree.Native("windows/TROVASCO32.INI"))
                .ReadString("Defaults", "SrcPath", ""),
            "e:\\dati\\");
}

TEST_F(SettingsLocationTest, AFileAlreadyInTheApplicationDataFolderIsKept) {
  tree.File("windows/TROVASCO32.INI", "[Defaults]\r\nSrcPath=e:\\old\\\r\n");
  // The same key has different values in the two files, so the value read tells which file won.
  tree.File("appdata/Trovasco32/TROVASCO32.INI", "[Defaults]\r\nSrcPath=e:\\new\\\r\n");
  EXPECT_EQ(platform::ProfileFile(Adopted()).ReadString("Defaults", "SrcPath", ""), "e:\\new\\");
}

TEST_F(SettingsLocationTest, WithoutAnyFileTheFirstSaveCreatesIt) {
  tree.Dir("appdata");
  tree.Dir("windows");
  const std::string path = Adopted();
  EXPECT_FALSE(tree.Exists("appdata/Trovasco32/TROVASCO32.INI"));
  platform::ProfileFile file(path);
  // The fallback has a capital D and the saved value a small one, so the final comparison cannot
  // be met by the fallback.
  EXPECT_EQ(file.ReadString("Defaults", "SrcPath", "D:\\usr\\"), "D:\\usr\\");
  ASSERT_TRUE(file.WriteString("Defaults", "SrcPath", "d:\\usr\\"));
  EXPECT_EQ(tree.Read("appdata/Trovasco32/TROVASCO32.INI"), "[Defaults]\r\nSrcPath=d:\\usr\\\r\n");
}

}  // namespace
