#include <gtest/gtest.h>

#include "platform/drives/drive_table.h"

namespace {

using platform::NativeNameIsRepresentable;
using platform::NativeNameToPathForm;
using platform::PathFormNameToNative;

struct MappingCase {
  std::string native;
  std::string pathForm;
};

class NameMappingTest : public testing::TestWithParam<MappingCase> {};

TEST_P(NameMappingTest, MapsBothWays) {
  const MappingCase& c = GetParam();
  EXPECT_EQ(NativeNameToPathForm(c.native), c.pathForm);
  EXPECT_EQ(PathFormNameToNative(c.pathForm), c.native);
  EXPECT_TRUE(NativeNameIsRepresentable(c.native));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameMappingTest,
    testing::Values(MappingCase{"plain.txt", "plain.txt"}, MappingCase{".profile", ".profile"},
                    MappingCase{"caffè ñ 日本", "caffè ñ 日本"},
                    MappingCase{"a:b",
                                "a\xEF\x80\xBA"
                                "b"},
                    MappingCase{"x\\y",
                                "x\xEF\x81\x9C"
                                "y"},
                    MappingCase{"q?*|", "q\xEF\x80\xBF\xEF\x80\xAA\xEF\x81\xBC"},
                    MappingCase{"\"<>\"", "\xEF\x80\xA2\xEF\x80\xBC\xEF\x80\xBE\xEF\x80\xA2"},
                    MappingCase{"tab\tnl\n", "tab\xEF\x80\x89nl\xEF\x80\x8A"},
                    MappingCase{"\x01\x1F", "\xEF\x80\x81\xEF\x80\x9F"}));

TEST(NameMapping, EveryMappedCharacterRoundTrips) {
  std::string all;
  // Zero is left out. The 31 control characters and the 8 added below make 39 bytes, so the path
  // form must be 117 bytes long.
  for (int c = 1; c < 32; ++c) all += static_cast<char>(c);
  all += "\\:*?\"<>|";
  const std::string pathForm = NativeNameToPathForm(all);
  EXPECT_EQ(pathForm.size(), all.size() * 3);
  EXPECT_EQ(pathForm.find_first_of(all), std::string::npos);
  EXPECT_EQ(PathFormNameToNative(pathForm), all);
}

TEST(NameMapping, NameAlreadyHoldingAStandInIsNotRepresentable) {
  EXPECT_FALSE(
      NativeNameIsRepresentable("a\xEF\x80\xBA"
                                "b"));  // U+F03A, the stand-in for ':'
  // Private-use characters that stand for nothing are ordinary characters.
  EXPECT_TRUE(NativeNameIsRepresentable("a\xEF\x80\xA1"));  // U+F021: '!' is not mapped
  EXPECT_TRUE(NativeNameIsRepresentable("a\xEF\x82\x80"));  // U+F080
  EXPECT_EQ(PathFormNameToNative("a\xEF\x80\xA1"), "a\xEF\x80\xA1");
  // A truncated sequence at the end is left as it is.
  EXPECT_TRUE(NativeNameIsRepresentable("a\xEF\x80"));
  EXPECT_EQ(PathFormNameToNative("a\xEF\x80"), "a\xEF\x80");
}

}  // namespace
