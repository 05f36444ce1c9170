/*
 * Feeds RTF bytes to ReadRtf and inspects the QTextDocument that it fills. The EveryFeature tests
 * share one sample text, loaded anew before each of them, and find formatting by looking up a run
 * through its words; a change to the sample's wording or paragraph order therefore reaches several
 * tests. The remaining tests bring their own short input for tab stops, decoding, refused or
 * truncated files and deep nesting. Two check data outside the reader: the code page tables
 * against Qt's converters, and the program's own instructions.
 */
#include "rtf/reader.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "rtf/code_page_tables.h"

namespace {

using rtf::ReadRtf;

// Every feature the instructions file may use, one paragraph per kind.
constexpr char kEveryFeature[] =
    R"({\rtf1\ansi\ansicpg1252\deff0
{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\froman\fcharset238{\*\panose 0202}Times New Roman;}}
{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}
{\stylesheet{\s0 Hidden style;}}
{\info{\title Hidden title}{\author Hidden author}}
{\*\generator Hidden generator;}
{\header Hidden header\par}{\footer Hidden footer\par}
{\pict\wmetafile8 0102ABCD}
\pard\qc\fs32\b Title\b0\par
\pard\ql\li720\ri360\fi-360 Plain {\b bold} {\i italic} {\ul underline} {\strike strike}\par
\pard\qr {\cf1 red} {\highlight2 marked} {\cb2 shaded}\par
\pard\qj \'e8\'e0 {\f1 \'9a\'e8} caf\u233?s {\uc2\u8364xy} end\par
\bullet\endash\emdash\lquote\rquote\ldblquote\rdblquote\~\-\_\{\}\\\par
one\line two\tab three\par
\b\i\ul\strike\cf1\fs40 styled\plain  after plain\par
})";

// An empty paragraph yields an empty string, and a \line stays inside its block as U+2028, so the
// list has one item per paragraph.
QStringList BlockTexts(const QTextDocument& document) {
  QStringList texts;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    texts << block.text();
  }
  return texts;
}

// The formatting of the run that holds text.
std::optional<QTextCharFormat> FormatOf(const QTextDocument& document, const QString& text) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto run = block.begin(); !run.atEnd(); ++run) {
      // The first run containing the text wins, and case matters: "Plain" finds the second
      // paragraph, not "after plain". Words that stretch over two runs are never found, so look
      // for text with uniform formatting.
      if (run.fragment().text().contains(text)) return run.fragment().charFormat();
    }
  }
  return std::nullopt;
}

class EveryFeature : public testing::Test {
 protected:
  // When this assertion fails, the body of the test is not run, so the tests can rely on a filled
  // document.
  void SetUp() override { ASSERT_TRUE(ReadRtf(QByteArray(kEveryFeature), document_)); }

  QTextCharFormat Format(const QString& text) {
    const std::optional<QTextCharFormat> format = FormatOf(document_, text);
    EXPECT_TRUE(format.has_value()) << text.toStdString();
    // A missing run has already been reported above; the default format lets the test continue
    // without dereferencing an empty optional.
    return format.value_or(QTextCharFormat());
  }
  // The index counts blocks from 0 in the order of the text list below: 0 is "Title", 6 is "styled
  // after plain".
  QTextBlockFormat Paragraph(int index) { return document_.findBlockByNumber(index).blockFormat(); }

  QTextDocument document_;
};

TEST_F(EveryFeature, TextWithoutSkippedGroupsOneBlockPerParagraph) {
  EXPECT_EQ(BlockTexts(document_), (QStringList{
                                       "Title",
                                       "Plain bold italic underline strike",
                                       "red marked shaded",
                                       QString::fromUtf8("èà šč cafés € end"),
                                       QString::fromUtf8("•–—‘’“”\u00A0\u00AD\u2011{}\\"),
                                       QString::fromUtf8("one\u2028two\tthree"),
                                       "styled after plain",
                                   }));
  EXPECT_FALSE(document_.toPlainText().contains("Hidden"));
  // These digits occur in the picture data and in the font's panose group, neither of which may
  // leak into the text.
  EXPECT_FALSE(document_.toPlainText().contains("0102"));
}

TEST_F(EveryFeature, CharacterFormattingIsScopedToItsGroup) {
  EXPECT_TRUE(Format("Title").fontWeight() == QFont::Bold);
  // \fs counts half points: 32 gives 16.
  EXPECT_EQ(Format("Title").fontPointSize(), 16.0);
  EXPECT_EQ(Format("Plain").fontWeight(), QFont::Normal);
  EXPECT_EQ(Format("bold").fontWeight(), QFont::Bold);
  EXPECT_TRUE(Format("italic").fontItalic());
  EXPECT_EQ(Format("italic").fontWeight(), QFont::Normal);
  EXPECT_TRUE(Format("underline").fontUnderline());
  EXPECT_FALSE(Format("strike").fontUnderline());
  EXPECT_TRUE(Format("strike").fontStrikeOut());
  EXPECT_EQ(Format("strike").fontPointSize(), 16.0);  // \fs32 has no group of its own
}

TEST_F(EveryFeature, FontsAndColoursComeFromTheirTables) {
  // Each font of the table first, then the document's own where the system lacks it.
  const QStringList fallback = document_.defaultFont().families();
  EXPECT_EQ(Format("Plain").fontFamilies().toStringList(), QStringList{"Arial"} + fallback);
  EXPECT_EQ(Format("Plain").fontStyleHint(), QFont::SansSerif);
  EXPECT_EQ(Format(QString::fromUtf8("šč")).fontFamilies().toStringList(),
            QStringList{"Times New Roman"} + fallback);
  EXPECT_EQ(Format(QString::fromUtf8("šč")).fontStyleHint(), QFont::Serif);
  // The colour table opens with an empty entry, which is number 0. Number 1 is therefore red and
  // number 2 blue, and \highlight2 and \cb2 both lead to the same background.
  EXPECT_EQ(Format("red").foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(Format("marked").background().color(), QColor(0, 0, 255));
  EXPECT_EQ(Format("shaded").background().color(), QColor(0, 0, 255));
  EXPECT_FALSE(Format("Plain").hasProperty(QTextFormat::ForegroundBrush));  // the view's colour
}

TEST_F(EveryFeature, PlainResetsCharacterFormatting) {
  // \fs40 in half points. The paragraph sets everything outside a group, so only \plain can end
  // it.
  EXPECT_EQ(Format("styled").fontPointSize(), 20.0);
  EXPECT_EQ(Format("styled").foreground().color(), QColor(255, 0, 0));
  const QTextCharFormat after = Format("after plain");
  // Without any \fs in force the size is 12 points; \plain returns to that, not to the 16 points
  // of the title.
  EXPECT_EQ(after.fontPointSize(), 12.0);
  EXPECT_EQ(after.fontWeight(), QFont::Normal);
  EXPECT_FALSE(after.fontItalic() || after.fontUnderline() || after.fontStrikeOut());
  EXPECT_FALSE(after.hasProperty(QTextFormat::ForegroundBrush));
}

TEST_F(EveryFeature, ParagraphAlignmentAndIndentsInPixels) {
  EXPECT_EQ(Paragraph(0).alignment(), Qt::AlignHCenter);
  EXPECT_EQ(Paragraph(1).alignment(), Qt::AlignLeft);
  // Fifteen twips make one pixel, at 1440 twips and 96 pixels to the inch: 720 / 15 = 48 and 360 /
  // 15 = 24.
  EXPECT_EQ(Paragraph(1).leftMargin(), 48.0);  // 720 twips
  EXPECT_EQ(Paragraph(1).rightMargin(), 24.0);
  EXPECT_EQ(Paragraph(1).textIndent(), -24.0);
  EXPECT_EQ(Paragraph(2).alignment(), Qt::AlignRight);
  EXPECT_EQ(Paragraph(2).leftMargin(), 0.0);  // \pard
  // No \pard follows this paragraph, so its justification lasts through the remaining ones, up to
  // number 6.
  EXPECT_EQ(Paragraph(3).alignment(), Qt::AlignJustify);
  EXPECT_EQ(Paragraph(6).alignment(), Qt::AlignJustify);  // the last keeps its own format
}

TEST(RtfReader, HangingIndentTabsAndSpacing) {
  QTextDocument document;
  ASSERT_TRUE(ReadRtf(
      QByteArray(R"({\rtf1\pard\li720\fi-360\tx1440\sb150\sa300 a\tab b\tab c\par})"), document));
  EXPECT_EQ(document.toPlainText(), "a\tb\tc");
  const QTextBlockFormat paragraph = document.begin().blockFormat();
  // The view counts tab stops from the start of the first line (360 twips), RTF from the text's
  // edge: the hanging indent stops at 720 twips, \tx1440 stays at 1440.
  ASSERT_EQ(paragraph.tabPositions().size(), 2);
  // 720 - 360 = 360 twips are 24 pixels, and 1440 - 360 = 1080 twips are 72. The spacing below is
  // converted without an offset: 150 / 15 = 10 and 300 / 15 = 20.
  EXPECT_EQ(paragraph.tabPositions()[0].position, 24.0);
  EXPECT_EQ(paragraph.tabPositions()[1].position, 72.0);
  EXPECT_EQ(paragraph.topMargin(), 10.0);
  EXPECT_EQ(paragraph.bottomMargin(), 20.0);
}

TEST(RtfReader, TabStopsStayWithTheirParagraphsEachOnceAndAtMostSixtyFour) {
  QTextDocument document;
  // Stops given twice count once; a paragraph's own change of indent moves its stops; a group's
  // stops end with it; \pard drops them.
  QByteArray rtf(R"({\rtf1\pard\tx1500\tx750\tx1500 a\par b\par\li750 c\par)"
                 R"({\tx3000 d\par}e\par\pard f\par\pard)");
  // Set from the right to the left, so that keeping the first 64 differs visibly from keeping the
  // 64 smallest.
  for (int k = 100; k >= 1; --k) rtf += "\\tx" + QByteArray::number(k * 15);
  rtf += " g\\par}";
  ASSERT_TRUE(ReadRtf(rtf, document));
  const auto stops = [&](int block) {
    std::vector<double> positions;
    for (const QTextOption::Tab& tab :
         document.findBlockByNumber(block).blockFormat().tabPositions()) {
      positions.push_back(tab.position);
    }
    return positions;
  };
  // 750 and 1500 twips in pixels, in ascending order although 1500 was given first and twice.
  EXPECT_EQ(stops(0), (std::vector<double>{50, 100}));
  EXPECT_EQ(stops(1), (std::vector<double>{50, 100}));
  // With the text's edge at 750, the stop at 750 falls on the edge and disappears, while 1500 -
  // 750 = 750 twips leave 50 pixels.
  EXPECT_EQ(stops(2), (std::vector<double>{50}));  // from its indent at 750
  // The group adds 3000 to the inherited stops: 3000 - 750 = 2250 twips, or 150 pixels. The next
  // paragraph lies behind the group's end and has lost it again.
  EXPECT_EQ(stops(3), (std::vector<double>{50, 150}));
  EXPECT_EQ(stops(4), (std::vector<double>{50}));
  EXPECT_TRUE(stops(5).empty());
  // The first 64 set: 100 down to 37 in pixels.
  const std::vector<double> many = stops(6);
  ASSERT_EQ(many.size(), 64u);
  EXPECT_EQ(many.front(), 37);
  EXPECT_EQ(many.back(), 100);
}

TEST(RtfReader, ManyTabStopsOverManyParagraphsAreReadInLinearTime) {
  QByteArray rtf = "{\\rtf1\\pard";
  // Far more stops than the 64 that are kept, so work repeated for each stop in each paragraph
  // would show in the time.
  for (int k = 1; k <= 3000; ++k) rtf += "\\tx" + QByteArray::number(k * 15);
  for (int k = 0; k < 20000; ++k) rtf += " a\\tab b\\par{\\b c}\\par";
  rtf += "}";
  QTextDocument document;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(ReadRtf(rtf, document));
  const auto took = std::chrono::steady_clock::now() - start;
  // Each of the 20000 turns ends two paragraphs, and the final mark adds no block of its own.
  EXPECT_EQ(document.blockCount(), 40000);
  EXPECT_EQ(document.lastBlock().blockFormat().tabPositions().size(), 64);
  // Generous: building every paragraph's stops afresh took minutes at this size.
  EXPECT_LT(took, std::chrono::seconds(20));
}

TEST(RtfReader, LastParagraphMarkAddsNoEmptyParagraph) {
  QTextDocument document;
  // The last \par closes "b" and opens nothing, yet "b" must keep its own alignment instead of
  // taking that of "a".
  ASSERT_TRUE(ReadRtf(QByteArray(R"({\rtf1\qc a\par\pard\qr b\par})"), document));
  EXPECT_EQ(BlockTexts(document), (QStringList{"a", "b"}));
  EXPECT_EQ(document.lastBlock().blockFormat().alignment(), Qt::AlignRight);

  // Just one mark is absorbed at the end: the empty paragraph before it stays. The document is
  // used a second time, so reading must also replace the earlier content.
  ASSERT_TRUE(ReadRtf(QByteArray(R"({\rtf1 a\par\par b\par\par})"), document));
  EXPECT_EQ(BlockTexts(document), (QStringList{"a", "", "b", ""}));
}

struct DecodeCase {
  const char* rtf;
  const char* text;  // UTF-8
};

TEST(RtfReader, DecodesCodePagesUnicodeAndFallbacks) {
  const DecodeCase cases[] = {
      {R"({\rtf1 \'80\'e8\'9a})", "€èš"},                   // Windows-1252 by default
      {R"({\rtf1\ansi\ansicpg1250 \'80\'e8\'9a})", "€čš"},  // Central European
      {R"({\rtf1\ansi\ansicpg65001 \'c3\'a8 x})", "è x"},   // UTF-8
      {R"({\rtf1 \'c3\'a8})", "Ã¨"},                        // the same bytes in 1252
      {R"({\rtf1 \u233e})", "é"},                           // one fallback character by default
      {R"({\rtf1 \uc0\u233e})", "ée"},
      {R"({\rtf1 \uc2\u233\'e9\'e9x})", "éx"},
      {R"({\rtf1 {\uc3\u233}abc})", "éabc"},               // a group's end ends the fallback
      {R"({\rtf1 \u-3913?})", "\uF0B7"},                   // negative numbers wrap
      {R"({\rtf1 \u-10179?\u-8704?})", "\U0001F600"},      // a pair of surrogates
      {R"({\rtf1 a{\pict\bin3 }{\}b})", "ab"},             // binary data is never text
      {R"({\rtf1 a{\*\unknown b}{\unknown c}d})", "acd"},  // only \* groups are skipped
      {R"({\rtf1 a}after the end)", "a"},
  };
  for (const DecodeCase& test_case : cases) {
    SCOPED_TRACE(test_case.rtf);
    QTextDocument document;
    ASSERT_TRUE(ReadRtf(QByteArray(test_case.rtf), document));
    // The raw text is compared because toPlainText replaces some special characters, such as the
    // no-break space, with ordinary ones.
    EXPECT_EQ(document.toRawText(), QString::fromUtf8(test_case.text));
  }
}

// Our own tables stand in where the system's converters are missing (a Qt without ICU): where
// the system has the page, the two agree on every byte it defines.
TEST(RtfReader, OwnCodePageTablesAgreeWithTheSystem) {
  int compared = 0;
  for (const int code_page : {1250, 1252}) {
    SCOPED_TRACE(code_page);
    // The table starts at byte 80 hex, hence the index byte - 0x80 below; the lower half is plain
    // ASCII and needs no table.
    const char16_t* upper = rtf::UpperHalfOf(code_page);
    ASSERT_NE(upper, nullptr);
    QStringDecoder system(("windows-" + std::to_string(code_page)).c_str());
    if (!system.isValid()) continue;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      const QString decoded = system.decode(QByteArray(1, static_cast<char>(byte)));
      if (system.hasError() || decoded.size() != 1) {
        // The decoder remembers an error; without the reset, the defined bytes that follow would
        // be skipped as well.
        system.resetState();
        continue;  // undefined there
      }
      EXPECT_EQ(decoded[0].unicode(), upper[byte - 0x80]) << "byte " << byte;
      ++compared;
    }
  }
  // Without any converter nothing has been compared, and a skipped test says so where a passed one
  // would hide it.
  if (compared == 0) GTEST_SKIP() << "this system has no converter for these code pages";
}

// The signature must stand at the very first byte, so a leading blank or a cut "{\rt" is refused.
// That has to be decided before the document is cleared, or its old text would be lost.
TEST(RtfReader, PlainTextIsRefusedAndTheDocumentKept) {
  for (const char* plain :
       {"Istruzioni\r\nin testo semplice", "", " {\\rtf1 leading blank}", "{\\rt"}) {
    SCOPED_TRACE(plain);
    QTextDocument document("kept");
    EXPECT_FALSE(ReadRtf(QByteArray(plain), document));
    EXPECT_EQ(document.toPlainText(), "kept");
  }
}

TEST(RtfReader, TruncatedFileShowsWhatWasRead) {
  QTextDocument document;
  // Two groups are still open when the input ends; the text gathered so far must appear with the
  // formatting in force at that point.
  ASSERT_TRUE(ReadRtf(QByteArray(R"({\rtf1 {\fonttbl{\f0 Arial;}}Start {\b bold)"), document));
  EXPECT_EQ(document.toPlainText(), "Start bold");
  EXPECT_EQ(FormatOf(document, "bold")->fontWeight(), QFont::Bold);

  // Cut anywhere, even inside a control word or a hex byte: never more than what was there.
  const QByteArray whole(kEveryFeature);
  // Five characters are the shortest accepted start, "{\rtf"; the test above shows that four are
  // refused.
  for (qsizetype length = 5; length <= whole.size(); ++length) {
    QTextDocument piece;
    ASSERT_TRUE(ReadRtf(whole.left(length), piece)) << length;
    // characterCount includes the closing paragraph separator, so even an empty document counts as
    // 1.
    EXPECT_LE(piece.characterCount(), length);
  }
}

// A hundred thousand levels would exhaust the stack of a reader that called itself for each group.
// The closing braces must also restore every level, so that "after" is no longer bold.
TEST(RtfReader, DeeplyNestedGroupsAreRead) {
  const QByteArray rtf =
      "{\\rtf1 " + QByteArray(100'000, '{') + "\\b deep" + QByteArray(100'000, '}') + " after}";
  QTextDocument document;
  ASSERT_TRUE(ReadRtf(rtf, document));
  EXPECT_EQ(document.toPlainText(), "deep after");
  EXPECT_EQ(FormatOf(document, "deep")->fontWeight(), QFont::Bold);
  EXPECT_EQ(FormatOf(document, "after")->fontWeight(), QFont::Normal);
}

// The exclusion rules: where they live, their four examples and the defaults, backslashes whole.
TEST(RtfReader, InstructionsTellTheExclusionRules) {
  // The macro has to expand to a string literal, because it is joined with the file name at
  // compile time.
  QFile file(QStringLiteral(TROVASCO_PROGRAM_DIRECTORY "/trovasco32.rtf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  QTextDocument document;
  ASSERT_TRUE(ReadRtf(file.readAll(), document));
  const QString text = document.toPlainText();
  // In RTF a literal backslash is written twice. Written once, "\Temp\" would be read as a control
  // word and vanish from the text, which is why whole paths are looked for here.
  for (const char* part :
       {"[Escludi]", "Regola1=", "Thumbs.db", "*.tmp", "node_modules\\", "\\Temp\\",
        "Regola1=\\$RECYCLE.BIN\\", "Regola2=\\System Volume Information\\", "Regola3=\\.Trash-*\\",
        "Regola4=\\lost+found\\", "esclusi: 3", "--exclude", "--no-excludes"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
  }
}

}  // namespace
