// A batch run stopped in the middle of its cycle tells exactly what it did: its summary, its
// lists and its run record agree with each other and with the target disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "batch_fixture.h"
#include "platform/runs/run_record.h"

namespace {

using batchtest::BatchFixture;
using batchtest::FilesBelow;

constexpr std::time_t kOld = 1600000000;
constexpr int kFiles = 20000;

class BatchStopTest : public BatchFixture {
 protected:
  // The rows of the list file whose name ends in suffix (each row follows a CR LF).
  std::set<std::string> ListRows(const std::string& suffix) const {
    const std::string text = ListFile(suffix);
    std::set<std::string> rows;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) {
      at += 2;
      const std::size_t end = text.find("\r\n", at);
      rows.insert(text.substr(at, end == std::string::npos ? end : end - at));
    }
    return rows;
  }
};

// The request comes once the update pass has put its first copies on the disk, as SIGTERM from
// systemd or SIGINT from a terminal. The run ends within 2 s; the summary's copied and error
// counts are the rows of its lists and the counts of its record; every copied row is on the disk
// whole with its source's stamp, and every file there that is whole with that stamp is a copied
// row (a copy that the stop left unsynced keeps the oldest stamp and is not one).
TEST_F(BatchStopTest, AStoppedRunTellsExactlyWhatItDid) {
  for (int k = 0; k < kFiles; ++k) {
    tree.File("d/usr/d" + std::to_string(k % 50) + "/f" + std::to_string(k),
              "file " + std::to_string(k), kOld);
  }
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    std::filesystem::remove_all(tree.Native("g/usr"));
    std::filesystem::remove_all(tree.Native("lists"));
    tree.Dir("lists");
    testsupport::ChildProcess run(TROVASCO_PROGRAM, {"--batch", "--lists", tree.Native("lists")},
                                  Environment());
    // New copies show only once synced: the first names mean the pass is well under way.
    while (!tree.Exists("g/usr/d0") || tree.List("g/usr/d0").empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto asked = std::chrono::steady_clock::now();
    run.Signal(signal);
    const int status = run.Wait();
    EXPECT_LE(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2));
    ASSERT_EQ(status, platform::kStopped) << run.Errors();

    std::smatch summary;
    const std::string output = run.Output();
    ASSERT_TRUE(std::regex_search(output, summary,
                                  std::regex("Riepilogo: \\d+ file letti, (\\d+) copiati, "
                                             "(\\d+) errori")))
        << output;
    const std::size_t copiedCount = std::stoul(summary[1]);
    const std::size_t errorCount = std::stoul(summary[2]);
    const std::set<std::string> copied = ListRows("-copiati.txt");
    EXPECT_EQ(copied.size(), copiedCount);
    EXPECT_EQ(ListRows("-errori.txt").size(), errorCount);
    const auto record = platform::ReadRunRecord(tree.Native("state/trovasco32"), 'g');
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status, platform::kStopped);
    EXPECT_EQ(record->counts.copied, static_cast<int>(copiedCount));
    EXPECT_EQ(record->counts.failed, static_cast<int>(errorCount));

    const auto source = FilesBelow(tree.Native("d/usr"));
    std::size_t whole = 0;
    std::vector<std::string> disagreeing;  // whole on the disk but not copied, or the reverse
    for (const auto& [name, content] : FilesBelow(tree.Native("g/usr"))) {
      struct stat info {};
      ASSERT_EQ(stat(tree.Native("g/usr/" + name).c_str(), &info), 0) << name;
      const bool isWhole = content == source.at(name) && info.st_mtime == kOld;
      std::string row = "g:\\usr\\" + name;
      std::replace(row.begin(), row.end(), '/', '\\');
      if (isWhole != (copied.count(row) == 1)) disagreeing.push_back(row);
      whole += isWhole ? 1 : 0;
    }
    EXPECT_TRUE(disagreeing.empty()) << disagreeing.size() << " rows, the first " << disagreeing[0];
    EXPECT_EQ(whole, copiedCount) << "copied rows missing from the disk";
  }
}

}  // namespace
