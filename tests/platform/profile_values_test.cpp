// The settings file's value forms and the choices of the cycle it stores.
#include "platform/settings/profile_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/settings/cycle_settings.h"
#include "platform/settings/profile_file.h"
#include "support/temp_tree.h"

namespace {

// A value must be a number from end to end, in decimal or in hex after 0x, 0X or $; otherwise the
// default comes back, so 12abc gives 125 and not 12. Hex is taken as a 32-bit pattern, $FFFFFFFF
// being -1, while a decimal beyond the range falls to the default: 2147483648 gives 125. A flag is
// false just where the text reads as zero, so even an empty value is true.
TEST(SettingsValues, WholeNumbersAndFlagsReadAsTheSettingsFileWritesThem) {
  struct Case {
    const char* value;
    std::int32_t number;  // with 125 as the default
    bool flag;
  };
  const Case cases[] = {
      {"32", 32, true},
      {"0x20", 32, true},
      {"0X20", 32, true},
      {"$20", 32, true},
      {"$fF", 255, true},
      {"  -7", -7, true},
      {"+7", 7, true},
      {"abc", 125, true},
      {"", 125, true},
      {"yes", 125, true},
      {"2", 2, true},
      {"0", 0, false},
      {"0x0", 0, false},
      {"0x", 125, true},
      {"12abc", 125, true},
      {"$FFFFFFFF", -1, true},
      {"2147483647", 2147483647, true},
      {"2147483648", 125, true},
      {"-2147483648", INT32_MIN, true},
      {"$", 125, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ReadWholeNumber(c.value, 125), c.number) << c.value;
    EXPECT_EQ(platform::ReadFlag(c.value), c.flag) << c.value;
  }
}

// Section and key names match in any case. An unclosed [Defaults opens no section, so the keys
// below it do not count. The stored marks tell a key written empty from one left out: TrgDrive=
// gives an empty drive with trgDriveStored true, no TrgDrive gives G with it false.
TEST(CycleSettings, StoredChoicesAndTheirDefaults) {
  struct Case {
    const char* content;
    const char* srcPath;
    const char* trgDrive;
    bool cancellaSeCopiati;
    bool srcPathStored;
    bool trgDriveStored;
  };
  const Case cases[] = {
      {nullptr, "D:\\usr\\", "G", true, false, false},
      {"", "D:\\usr\\", "G", true, false, false},
      {"[Other]\nSrcPath=x\n", "D:\\usr\\", "G", true, false, false},
      {"[Defaults\nSrcPath=x\nTrgDrive=h\n", "D:\\usr\\", "G", true, false, false},
      {"[defaults]\nsrcpath=e:\\dati\\\ntrgdrive=h\nShowCancellaSeCopiati=0\n", "e:\\dati\\", "h",
       false, true, true},
      {"[Defaults]\nShowCancellaSeCopiati=no\nTrgDrive=\n", "D:\\usr\\", "", true, false, true},
  };
  for (const Case& c : cases) {
    testsupport::TempTree tree;
    if (c.content != nullptr) tree.File("TROVASCO32.INI", c.content);
    const platform::CycleChoices choices =
        platform::ReadCycleChoices(platform::ProfileFile(tree.Native("TROVASCO32.INI")));
    // A std::string cannot be built from a null pointer, so the row without a file needs a label.
    const std::string name = c.content != nullptr ? c.content : "no file";
    EXPECT_EQ(choices.srcPath, c.srcPath) << name;
    EXPECT_EQ(choices.trgDrive, c.trgDrive) << name;
    EXPECT_EQ(choices.cancellaSeCopiati, c.cancellaSeCopiati) << name;
    EXPECT_EQ(choices.srcPathStored, c.srcPathStored) << name;
    EXPECT_EQ(choices.trgDriveStored, c.trgDriveStored) << name;
  }
}

}  // namespace
