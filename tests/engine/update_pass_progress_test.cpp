// The update pass's progress while one large file is copied: the status bar's progress text shows
// the file's bytes and the pass's share, and changes as the copy goes on, though the pass's own
// loop waits for the copy all that time.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/jobs/Trovasco.h"
#include "support/job_fixture.h"
#include "support/slowed_copy_host.h"

namespace {

class UpdatePassProgressTest : public testsupport::JobFixture {};

TEST_F(UpdatePassProgressTest, ALargeFilesBytesAndShareMoveOnDuringItsCopy) {
  // 64 MB in chunks of 4 MB, each slowed by 100 ms: the copy takes about 1.6 s.
  constexpr std::size_t kSize = std::size_t{64} << 20;
  tree.File("src/usr/big.bin", std::string(kSize, 'x'));
  window.listBoxSRC.SetRows({"d:\\usr\\big.bin"});
  testsupport::SlowedCopyHost slowed(std::chrono::milliseconds(100));
  engine::ConfrontaClick(window.Controls(drives, slowed), "g", false);
  slowed.RunUntilJobsEnd();
  ASSERT_EQ(window.listBoxCopiati.Rows(), std::vector<std::string>{"g:\\usr\\big.bin"});

  // While the only row is copied: "0 / 1 - file F di 64,0 MB - D di 64,0 MB (P%)", then the
  // speed and the time left once known.
  const std::regex during(
      R"(0 / 1 - file ([0-9,]+ MB) di 64,0 MB - ([0-9,]+ MB) di 64,0 MB \(([0-9]+)%\).*)");
  std::set<std::string> fileBytes;
  int lastShare = -1;
  for (const std::string& entry : window.log.Starting("progress ")) {
    const std::string text = entry.substr(std::string("progress ").size());
    std::smatch parts;
    if (!std::regex_match(text, parts, during)) continue;
    EXPECT_EQ(parts[1], parts[2]) << text;  // the one file is all the pass writes
    const int share = std::stoi(parts[3]);
    EXPECT_GE(share, lastShare) << text;
    EXPECT_LT(share, 100) << text;
    lastShare = share;
    fileBytes.insert(parts[1]);
  }
  EXPECT_GE(fileBytes.size(), 2u) << "the text did not move during the copy";
  // Once the row is handled, the text tells it whole.
  const std::vector<std::string> progress = window.log.Starting("progress ");
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(
      progress[progress.size() - 2].starts_with("progress 1 / 1 - 64,0 MB di 64,0 MB (100%)"))
      << progress[progress.size() - 2];
  EXPECT_EQ(progress.back(), "progress ");  // the end empties it
}

}  // namespace
