// The instructions draw in the window's font family wherever the font that the file names is
// missing, rather than in the system's default (a serif one on Windows); a fixed-pitch font of
// the file falls back to a fixed-pitch one. Runs on every system that has fonts; on Windows it
// draws through the system's own font engines (see tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <vector>

#include "support/temp_tree.h"
#include "ui/Info.h"
#include "window_fixture.h"

namespace {

// The formatting of every run of text of the window's instructions.
std::vector<std::pair<QString, QTextCharFormat>> Runs(const TFormInfo& info) {
  std::vector<std::pair<QString, QTextCharFormat>> runs;
  const QTextDocument& document = *info.RichEditInfo->document();
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto run = block.begin(); !run.atEnd(); ++run) {
      runs.emplace_back(run.fragment().text(), run.fragment().charFormat());
    }
  }
  return runs;
}

QString DrawnFamily(const QTextCharFormat& format) { return QFontInfo(format.font()).family(); }

TEST(InstructionsFont, FontsTheSystemLacksDrawInTheWindowsFamilyOrAFixedPitchOne) {
  if (QFontDatabase::families().isEmpty()) GTEST_SKIP() << "the platform has no fonts to draw";
  testsupport::TempTree program;
  program.File(
      "trovasco32.rtf",
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss No Such Sans;}"
      "{\\f1\\froman No Such Serif;}{\\f2\\fmodern No Such Mono;}}\n"
      "\\f0 sans text\\par {\\f1 serif text}\\par {\\f2 fixed text}\\par plain text\\par}");
  TFormInfo info(QString::fromStdString(program.Native("")));
  const QString windowFamily = QFontInfo(info.font()).family();
  int proportional = 0;
  for (const auto& [text, format] : Runs(info)) {
    SCOPED_TRACE(text.toStdString());
    if (text.startsWith(QStringLiteral("fixed"))) {
      EXPECT_TRUE(QFontInfo(format.font()).fixedPitch()) << DrawnFamily(format).toStdString();
    } else {
      EXPECT_EQ(DrawnFamily(format).toStdString(), windowFamily.toStdString());
      ++proportional;
    }
  }
  EXPECT_EQ(proportional, 3);
}

TEST(InstructionsFont, TheInstructionsFileDrawsInItsFontsOrTheWindowsFamily) {
  if (QFontDatabase::families().isEmpty()) GTEST_SKIP() << "the platform has no fonts to draw";
  TFormInfo info(QStringLiteral(TROVASCO_PROGRAM_DIRECTORY));
  info.show();
  windowtest::WindowFixture::Snapshot(info.grab(), "instructions");
  const QString windowFamily = QFontInfo(info.font()).family();
  int drawn = 0;
  for (const auto& [text, format] : Runs(info)) {
    if (format.fontStyleHint() == QFont::TypeWriter) continue;  // commands and file names
    const QString named = format.fontFamilies().toStringList().value(0);
    const QString expected = QFontDatabase::hasFamily(named) ? named : windowFamily;
    EXPECT_EQ(DrawnFamily(format).toStdString(), expected.toStdString()) << text.toStdString();
    ++drawn;
  }
  EXPECT_GT(drawn, 20);  // headings and paragraphs alike
}

}  // namespace
