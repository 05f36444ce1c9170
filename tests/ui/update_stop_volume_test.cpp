// A stop pressed while the update pass copies a large file onto a slow FUSE volume (fusefat, as
// a FAT32 stick on a desktop): the copy under way is dropped, the old target stays whole and no
// temporary file is left; the window offers the pass again. POSIX only (loop devices).
#include <gtest/gtest.h>
#include <sys/time.h>

#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/mounted_volume.h"
#include "window_fixture.h"

namespace {

using testsupport::MountedVolume;
using windowtest::StatusPanel;
using windowtest::WindowFixture;

constexpr std::time_t kStamp = 1600000000;

// The names in dir that are no file of the mirror: a copy's temporary file; with least, only
// those of at least that many bytes.
std::vector<std::string> TemporaryFiles(const std::string& dir, std::uintmax_t least = 0) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    std::error_code unsized;
    const std::uintmax_t size = entry.file_size(unsized);
    if (name.starts_with(".trovasco32-") && (least == 0 || (!unsized && size >= least))) {
      names.push_back(name);
    }
  }
  return names;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(UpdateStopVolume, AStopDuringALargeCopyDropsItKeepsTheOldTargetAndOffersThePassAgain) {
  MountedVolume stick(MountedVolume::Kind::Fat32, 64);
  if (!stick.Ready()) GTEST_SKIP() << stick.Why();
  WindowFixture window;
  window.tree.File("src/usr/a.txt", "alpha", kStamp);
  // Some seconds of copying onto fusefat, many chunks of the copy's.
  std::string big(32 << 20, '\0');
  for (std::size_t i = 0; i < big.size(); i += 512) big[i] = static_cast<char>(i / 512);
  window.tree.File("src/usr/big.bin", big, kStamp);
  window.tree.File("src/usr/z.txt", "zeta", kStamp);
  std::filesystem::create_directories(stick.Path() + "/usr");
  std::ofstream(stick.Path() + "/usr/big.bin") << "old";
  // Older than its source: due for a copy.
  const timeval old[2] = {{kStamp - 86400, 0}, {kStamp - 86400, 0}};
  ASSERT_EQ(utimes((stick.Path() + "/usr/big.bin").c_str(), old), 0);
  window.Open(window.DrivesWithTargetAt(stick.Path()));
  TForm1& form = *window.form;
  window.ClickAndWait(form.LeggiSRC);
  ASSERT_EQ(form.Step(), 2);

  QTest::mouseClick(form.Confronta, Qt::LeftButton);
  ASSERT_TRUE(form.JobRunning());
  EXPECT_EQ(form.Confronta->text(), QStringLiteral("Interrompi"));
  // The large file's copy is under way once a temporary file beside the old big.bin holds a
  // megabyte.
  const std::string dir = stick.Path() + "/usr";
  while (TemporaryFiles(dir, std::uintmax_t{1} << 20).empty()) {
    ASSERT_TRUE(form.JobRunning()) << "the pass ended before its large copy was seen";
    QTest::qWait(1);
  }
  window.Snapshot("stop-large-copy-running");
  const auto pressed = std::chrono::steady_clock::now();
  QTest::mouseClick(form.Confronta, Qt::LeftButton);
  window.WaitForJobs();
  // A bound with room to spare, not a measure: the copy stops within one of its chunks.
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - pressed);
  EXPECT_LT(took, std::chrono::seconds(1)) << took.count() << " ms";

  EXPECT_EQ(ReadFile(dir + "/big.bin"), "old");
  EXPECT_EQ(TemporaryFiles(dir), std::vector<std::string>{});
  // Onto a FUSE stick copies are in flight: z.txt may have been made ahead of its turn before the
  // stop. It then stays in the source list, and is whole: a copy never shows its source's stamp
  // without its data.
  if (std::filesystem::exists(dir + "/z.txt")) {
    EXPECT_EQ(ReadFile(dir + "/z.txt"), "zeta");
  }
  // The rows handled so far: a.txt copied (or, not yet on the disk, back in the source list);
  // the large file and the rest still to do.
  const std::vector<std::string> copied = WindowFixture::Rows(form.ListBoxCopiati);
  const std::vector<std::string> left = WindowFixture::Rows(form.ListBoxSRC);
  EXPECT_TRUE(
      copied == std::vector<std::string>{"g:\\usr\\a.txt"} ||
      left == (std::vector<std::string>{"d:\\usr\\a.txt", "d:\\usr\\big.bin", "d:\\usr\\z.txt"}))
      << copied.size() << " copied, " << left.size() << " left";
  EXPECT_NE(std::find(left.begin(), left.end(), "d:\\usr\\big.bin"), left.end());
  EXPECT_NE(std::find(left.begin(), left.end(), "d:\\usr\\z.txt"), left.end());
  if (!copied.empty()) {
    EXPECT_EQ(ReadFile(dir + "/a.txt"), "alpha");
  }
  // The copy the stop cut fails as a copy does, saying so.
  ASSERT_EQ(WindowFixture::Rows(form.ListBoxError), std::vector<std::string>{"d:\\usr\\big.bin"});
  EXPECT_EQ(form.ListBoxError->Reason(0).rfind("copia interrotta", 0), 0u)
      << form.ListBoxError->Reason(0);
  EXPECT_EQ(form.Step(), 2);
  EXPECT_TRUE(form.Confronta->isEnabled());
  EXPECT_EQ(form.Confronta->text(), QStringLiteral("Esegui Aggiornamento"));
  EXPECT_EQ(form.Confronta->toolTip(),
            QStringLiteral("Copia da Sorgente a Destinazione files modificati"));
  EXPECT_EQ(StatusPanel(form, 0), QStringLiteral("interrotto"));
  EXPECT_TRUE(window.messages.Texts().empty());
  window.Snapshot("stop-large-copy-stopped");
}

}  // namespace
