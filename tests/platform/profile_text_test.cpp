// A settings file's text parsed once: look-ups follow the profile service's rules (case, the
// first section and key so named, quotes, the value's length), the lines can be walked with what
// each one is, and thousands of exclusion rules come from one parse in linear time.
#include "platform/settings/profile_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings/exclusion_settings.h"

namespace {

using platform::ProfileText;

// Each line is here for one rule: a key ahead of any section, a key named twice, a quote that is
// not closed, a comment holding an equals sign, and a section name that comes back in other case
// with spaces inside its brackets.
constexpr char kText[] =
    "top=before any section\r\n"
    "[Defaults]\r\n"
    "  SrcPath = d:\\usr\\  \r\n"
    "srcpath=second of its name\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    "; a comment=with an equals sign\r\n"
    "[Other]\r\n"
    "key=other\r\n"
    "[ defaults ]\r\n"
    "Late=in a section named before\r\n"
    "[Empty]\r\n";

// An empty optional means that the key was not found, which is different from a key that is there
// with an empty value.
struct LookUp {
  const char* section;
  const char* key;
  std::optional<std::string> value;
};

TEST(ProfileText, LooksUpAsTheProfileServiceReads) {
  const ProfileText text(kText);
  const LookUp cases[] = {
      {"Defaults", "SrcPath", "d:\\usr\\"},
      {"DEFAULTS", "SRCPATH", "d:\\usr\\"},  // and the first of two keys so named
      {"Defaults", "Quoted", "  spaced  "},
      {"Defaults", "Half", "\"open"},
      {"Defaults", "Empty", ""},
      {"Defaults", "; a comment", std::nullopt},
      {"Defaults", "Late", std::nullopt},  // only the first section of a name counts
      {"Defaults", "key", std::nullopt},
      {"Other", "KEY", "other"},
      {"Empty", "x", std::nullopt},
      {"Missing", "key", std::nullopt},
      {"", "top", std::nullopt},
  };
  for (const LookUp& c : cases) {
    EXPECT_EQ(text.Find(c.section, c.key), c.value) << c.section << " " << c.key;
  }
  EXPECT_EQ(text.Value("Defaults", "Missing", "fallback"), "fallback");
  // A whole section lists both keys of the same name, in file order and in the file's spelling,
  // where Find gives only the first. Late is not among them, since the second section so named is
  // not merged in.
  EXPECT_EQ(text.Section("defaults"),
            (std::vector<std::pair<std::string, std::string>>{{"SrcPath", "d:\\usr\\"},
                                                              {"srcpath", "second of its name"},
                                                              {"Quoted", "  spaced  "},
                                                              {"Half", "\"open"},
                                                              {"Empty", ""}}));
  EXPECT_TRUE(text.Section("Empty").empty());
}

TEST(ProfileText, ValuesAndFallbacksAreCutTo1023Characters) {
  const ProfileText text("[A]\nLong=" + std::string(2000, 'v') + "\n");
  EXPECT_EQ(text.Find("A", "Long"), std::string(1023, 'v'));
  EXPECT_EQ(text.Section("A").front().second, std::string(1023, 'v'));
  EXPECT_EQ(text.Lines()[1].value, std::string(1023, 'v'));
  // The caller's fallback is held to the same limit: 1500 characters come back as 1023.
  EXPECT_EQ(text.Value("A", "None", std::string(1500, 'f')), std::string(1023, 'f'));
}

TEST(ProfileText, LinesCanBeWalkedWithWhatEachIs) {
  // The last line has no line break and must still be counted. A key ahead of the first section is
  // a Key here, although no look-up by section reaches it.
  const ProfileText text("x=1\n[S]\n  ; note\n\nname = value\nno equals sign\n=no key\n[T");
  using Kind = platform::ProfileLine::Kind;
  struct Expected {
    Kind kind;
    const char* text;
    const char* name;
  };
  const Expected expected[] = {
      {Kind::Key, "x=1", "x"},
      {Kind::Section, "[S]", "S"},
      {Kind::Comment, "; note", ""},
      {Kind::Blank, "", ""},
      {Kind::Key, "name = value", "name"},
      {Kind::Other, "no equals sign", ""},
      {Kind::Other, "=no key", ""},
      {Kind::Other, "[T", ""},
  };
  // An ASSERT, because the loop indexes both lists by the same count.
  ASSERT_EQ(text.Lines().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const platform::ProfileLine& line = text.Lines()[i];
    EXPECT_EQ(line.kind, expected[i].kind) << line.text;
    EXPECT_EQ(line.text, expected[i].text);
    EXPECT_EQ(line.name, expected[i].name) << line.text;
  }
  EXPECT_EQ(text.Lines()[4].value, "value");
}

TEST(ProfileText, ThousandsOfExclusionRulesComeFromOneParse) {
  constexpr int kRules = 4000;
  std::string content = "[Defaults]\nSrcPath=d:\\usr\\\n[Escludi]\n";
  for (int k = 1; k <= kRules; ++k) {
    content += "Regola" + std::to_string(k) + "=\\dir" + std::to_string(k) + "\\\n";
  }
  // The numbers run from 1 to 4000 and then jump to 4002. With 4001 missing, this last rule must
  // not be read.
  content += "Regola" + std::to_string(kRules + 2) + "=\\after a gap\\\n";
  // The clock runs over both the parse and the reading of the rules, as the ProfileText is built
  // inside the timed call; building the content is left out.
  const auto start = std::chrono::steady_clock::now();
  const std::vector<platform::StoredRule> rules =
      platform::ReadExclusionRules(ProfileText(content));
  const auto took = std::chrono::steady_clock::now() - start;
  // Stops the test on a wrong count, so that front and back are never called on an empty list.
  ASSERT_EQ(rules.size(), static_cast<std::size_t>(kRules));  // a missing number ends the list
  EXPECT_EQ(rules.front().key, "Regola1");
  EXPECT_EQ(rules.back().key, "Regola4000");
  EXPECT_EQ(rules.back().text, "\\dir4000\\");
  // Generous: a read of the whole file per rule took seconds.
  EXPECT_LT(took, std::chrono::seconds(2));
}

TEST(ProfileText, AFileThatIsMissingGivesTheDefaultRulesOneWithoutTheSectionNone) {
  // The text is empty here and in the unreadable case below, so the source alone decides: a
  // missing file gives the defaults, an unreadable one gives no rules.
  EXPECT_EQ(platform::ReadExclusionRules(ProfileText({}, ProfileText::Source::Missing)).size(),
            platform::DefaultExclusionValues().size());
  // A file that exists but has no [Escludi] section counts as having no rules, and the defaults do
  // not step in.
  EXPECT_TRUE(platform::ReadExclusionRules(ProfileText("[Defaults]\n")).empty());
  EXPECT_TRUE(
      platform::ReadExclusionRules(ProfileText({}, ProfileText::Source::Unreadable)).empty());
}

}  // namespace
