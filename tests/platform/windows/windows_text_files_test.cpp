// Texts that Windows programs read: the deletion script in the code page cmd reads a batch file
// in, and the settings file with the line ends that the system's editors expect.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/settings/profile_file.h"
#include "platform/system/script_text.h"
#include "platform/system/wide_text_windows.h"
#include "support/temp_tree.h"

namespace {

constexpr char kLeftOut[] = "REM left out";

// The OEM bytes read back as the interpreter reads them.
std::string FromOem(const std::string& oem) {
  const int length =
      MultiByteToWideChar(CP_OEMCP, 0, oem.data(), static_cast<int>(oem.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_OEMCP, 0, oem.data(), static_cast<int>(oem.size()), wide.data(), length);
  return platform::Utf8Text(wide);
}

TEST(ScriptText, LinesTheCodePageHoldsReadBackExactlyAndTheOthersAreLeftOut) {
  const std::string held = "del \"g:\\città\\perché 100%% & (x).txt\"";
  const std::string ascii = "rd \"g:\\usr\"";
  const std::string beyond = "del \"g:\\字\\a.txt\"";  // no OEM page of the West holds it
  // "łódź": the Western OEM pages would hold it only as a best fit ("lodz"), another name.
  const std::string bestFit =
      "del \"g:\\\xC5\x82\xC3\xB3"
      "d\xC5\xBA.txt\"";
  const std::string noText = "del \"g:\\\xFF.txt\"";  // bytes that are no UTF-8
  const std::string script = "\r\n" + held + "\r\n" + beyond + "\r\n" + ascii + "\r\n" + bestFit +
                             "\r\n" + noText + "\r\npause";
  const std::string oem = platform::ScriptText(script, kLeftOut);
  EXPECT_EQ(FromOem(oem), "\r\n" + held + "\r\n" + kLeftOut + "\r\n" + ascii + "\r\n" + kLeftOut +
                              "\r\n" + kLeftOut + "\r\npause");
  // The accented letters are single bytes of the code page, not UTF-8.
  EXPECT_EQ(oem.find("\xC3\xA0"), std::string::npos);
}

TEST(ProfileFileLineEnds, ANewSettingsFileHasCrLfAndAnOldOneKeepsItsOwn) {
  testsupport::TempTree tree;
  platform::ProfileFile fresh(tree.Native("new.ini"));
  ASSERT_TRUE(fresh.WriteString("Defaults", "SrcPath", "d:\\usr\\"));
  ASSERT_TRUE(fresh.WriteString("Defaults", "TrgDrive", "g"));
  EXPECT_EQ(tree.Read("new.ini"), "[Defaults]\r\nSrcPath=d:\\usr\\\r\nTrgDrive=g\r\n");

  tree.File("lf.ini", "[Defaults]\nSrcPath=e:\\\n");
  platform::ProfileFile old(tree.Native("lf.ini"));
  ASSERT_TRUE(old.WriteString("Defaults", "TrgDrive", "g"));
  EXPECT_EQ(tree.Read("lf.ini"), "[Defaults]\nSrcPath=e:\\\nTrgDrive=g\n");
}

}  // namespace
