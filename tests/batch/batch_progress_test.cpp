// What the batch mode shows of its update pass: on a terminal the step's line is drawn again as
// one large file is copied, with the file's bytes and the step's clock moving; the step's closing
// line, on a terminal and under a scheduler alike, gives the bytes written and their speed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "batch/batch_cycle.h"
#include "batch/progress_report.h"
#include "support/slowed_copy_host.h"
#include "support/temp_tree.h"

namespace {

using testing::HasSubstr;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string Content(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  return text;
}

// The drawings of the step's line: the texts between the terminal's "back to the line's start and
// clear it" marks.
std::vector<std::string> Drawings(const std::string& output) {
  std::vector<std::string> drawn;
  const std::string mark = "\r\033[K";
  for (std::size_t at = output.find(mark); at != std::string::npos;) {
    const std::size_t next = output.find(mark, at + mark.size());
    drawn.push_back(output.substr(at + mark.size(), next - at - mark.size()));
    at = next;
  }
  return drawn;
}

class BatchProgressTest : public ::testing::Test {
 protected:
  BatchProgressTest() {
    tree.Dir("src/usr");
    tree.Dir("dst");
  }

  // One cycle from d:\usr\ onto g, the update pass's copy slowed by perCheck at each chunk; what
  // the report wrote to the standard output.
  std::string Cycle(batch::ProgressReport::Mode mode, std::chrono::milliseconds perCheck) {
    const platform::DriveTable drives = tree.Drives({{'d', "src"}, {'g', "dst"}});
    const File out(std::tmpfile());
    const File errors(std::tmpfile());
    batch::ProgressReport report(mode, out.get(), errors.get());
    testsupport::SlowedCopyHost host(perCheck);
    batch::BatchCycle cycle(drives, host, report);
    batch::CycleChoice choice;
    choice.editSrc = "d:\\usr\\";
    choice.editTrg = "g";
    EXPECT_TRUE(cycle.Run(choice));
    EXPECT_EQ(Content(errors.get()), "");
    return Content(out.get());
  }

  testsupport::TempTree tree;
};

TEST_F(BatchProgressTest, TheTerminalLineMovesOnDuringOneLargeFile) {
  // 48 MB in chunks of 4 MB, each slowed by 120 ms: about 1.5 s for the one file.
  tree.File("src/usr/big.bin", std::string(std::size_t{48} << 20, 'x'));
  const std::string output =
      Cycle(batch::ProgressReport::Mode::Terminal, std::chrono::milliseconds(120));
  // "Esegui Aggiornamento  0:01  0 / 1 - file 20,0 MB di 48,0 MB - ...", cut at the terminal's
  // width.
  const std::regex copying(R"(Esegui Aggiornamento  (\d+:\d\d)  0 / 1 - file ([0-9,]+ MB) di .*)");
  std::set<std::string> fileBytes;
  std::set<std::string> clocks;
  for (const std::string& drawn : Drawings(output)) {
    std::smatch parts;
    if (!std::regex_match(drawn, parts, copying)) continue;
    clocks.insert(parts[1]);
    fileBytes.insert(parts[2]);
  }
  EXPECT_GE(fileBytes.size(), 3u) << output;
  EXPECT_GE(clocks.size(), 2u) << "the step's clock stood still: " << output;
  EXPECT_THAT(output, HasSubstr("Esegui Aggiornamento: 1 copiati, 0 non copiati, 48,0 MB, "));
}

TEST_F(BatchProgressTest, TheClosingLineUnderASchedulerGivesBytesAndSpeed) {
  tree.File("src/usr/a.txt", std::string(3000, 'a'));
  tree.File("src/usr/b.txt", std::string(2000, 'b'));
  const std::string output =
      Cycle(batch::ProgressReport::Mode::Lines, std::chrono::milliseconds(0));
  EXPECT_EQ(output.find('\r'), std::string::npos) << output;
  const std::regex closing(
      R"([\s\S]*\nEsegui Aggiornamento: 2 copiati, 0 non copiati, 4,9 KB, [0-9,]+ [KMG]?B/s \(0:00\)\n[\s\S]*)");
  EXPECT_TRUE(std::regex_match("\n" + output, closing)) << output;
}

}  // namespace
