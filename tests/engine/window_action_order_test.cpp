// The window actions of every step of a whole cycle, in the order the window receives them, on
// one small tree: drive d is "src", drive g is "dst". The expected logs are those the jobs gave
// when each of their actions was a hand-over of its own; when and in which batches the actions
// reach the window may change, their order may not. Progress texts and the counters that grow
// while a job runs are new actions of their own and are left out of the comparison.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/jobs/Flist.h"
#include "engine/jobs/Orfani.h"
#include "engine/jobs/Trovasco.h"
#include "engine/jobs/orphan_deletion.h"
#include "support/job_fixture.h"

namespace {

using Rows = std::vector<std::string>;

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = kOld + 3600;

class WindowActionOrderTest : public testsupport::JobFixture {
 protected:
  void SetUp() override {
    for (testsupport::PlainTextList* list :
         {&window.listBoxSRC, &window.listBoxTRG, &window.listBoxCopiati, &window.listBoxError,
          &window.listBoxDaCancellare}) {
      list->LogItemIndexes();
    }
  }

  // The log since the last call, without the hand-over marks and the progress of the job.
  Rows Step() {
    Rows step = WindowActionsSince(seen_);
    seen_ = window.log.Entries().size();
    return step;
  }

  std::size_t seen_ = 0;
};

TEST_F(WindowActionOrderTest, AWholeCycleKeepsTheOrderOfItsWindowActions) {
  // One file per directory level, so that the order of the scans does not hang on the order in
  // which the file system lists a directory.
  tree.File("src/usr/a.txt", "a", kNew);
  tree.File("src/usr/x/b.txt", "b", kNew);
  tree.File("src/usr/x/y/c.txt", "c", kNew);
  tree.File("dst/usr/a.txt", "old a", kOld);
  tree.File("dst/usr/x/b.txt", "b", kNew);
  tree.File("dst/usr/x/y/old.txt", "orphan", kOld);
  std::string lastScanRoot;

  engine::LeggiSRCClick(controls, "d:\\usr\\", lastScanRoot);
  RunJobs();
  EXPECT_EQ(Step(),
            (Rows{"SRC clear", "TRG clear", "Copiati clear", "DaCancellare clear", "Error clear",
                  "SRC busy", "panel0 in elaborazione", "SRC add d:\\usr\\a.txt",
                  "panel1 d:\\usr\\a.txt", "SRC add d:\\usr\\x\\b.txt", "panel1 d:\\usr\\x\\b.txt",
                  "SRC add d:\\usr\\x\\y\\c.txt", "panel1 d:\\usr\\x\\y\\c.txt", "NextStep",
                  "SRC idle", "panel0 in attesa di comandi", "panel1 "}));

  // The pass: a.txt older on the target, b.txt current, c.txt missing with its directory; the
  // option removes every handled row. A read-only target fails.
  tree.File("src/usr/r.txt", "r", kNew);
  tree.File("dst/usr/r.txt", "old r", kOld);
  tree.SetReadOnly("dst/usr/r.txt");
  window.listBoxSRC.SetRows(
      {"d:\\usr\\a.txt", "d:\\usr\\r.txt", "d:\\usr\\x\\b.txt", "d:\\usr\\x\\y\\c.txt"});
  engine::ConfrontaClick(controls, "g", true);
  RunJobs();
  EXPECT_EQ(Step(), (Rows{"SRC busy",
                          "Error busy",
                          "Copiati busy",
                          "panel0 Aggiornamento files in corso...",
                          "Error clear",
                          "Copiati clear",
                          "SRC index 1",
                          "panel1 d:\\usr\\a.txt",
                          "Copiati add g:\\usr\\a.txt",
                          "SRC delete 0",
                          "Copiati repaint",
                          "SRC index 1",
                          "panel1 d:\\usr\\r.txt",
                          "Error add d:\\usr\\r.txt",
                          "Error repaint",
                          "SRC index 2",
                          "panel1 d:\\usr\\x\\b.txt",
                          "SRC delete 1",
                          "SRC index 2",
                          "panel1 d:\\usr\\x\\y\\c.txt",
                          "Copiati add g:\\usr\\x\\y\\c.txt",
                          "SRC delete 1",
                          "Copiati repaint",
                          "NextStep",
                          "LabelContaCopiati 2",
                          "SRC idle",
                          "Error idle",
                          "Copiati idle",
                          "panel0 in attesa di comandi",
                          "panel1 "}));

  engine::LeggiTRGClick(controls, "d:\\usr\\", "g", lastScanRoot);
  RunJobs();
  Step();
  EXPECT_EQ(window.listBoxTRG.Rows(), (Rows{"g:\\usr\\a.txt", "g:\\usr\\r.txt", "g:\\usr\\x\\b.txt",
                                            "g:\\usr\\x\\y\\c.txt", "g:\\usr\\x\\y\\old.txt"}));

  // The orphan search and the deletion over a target list of their own: an orphan whose source
  // directory is gone stays, a read-only one fails.
  tree.File("dst/usr/gone/z.txt", "kept", kOld);
  tree.File("dst/usr/ro.txt", "read-only orphan", kOld);
  tree.SetReadOnly("dst/usr/ro.txt");
  window.listBoxTRG.SetRows(
      {"g:\\usr\\a.txt", "g:\\usr\\gone\\z.txt", "g:\\usr\\ro.txt", "g:\\usr\\x\\y\\old.txt"});
  engine::CercaOrfaniTRGClick(controls, "d:\\usr\\");
  RunJobs();
  EXPECT_EQ(Step(), (Rows{"TRG busy",
                          "Error busy",
                          "DaCancellare busy",
                          "panel0 Aggiornamento files in corso...",
                          "Error clear",
                          "DaCancellare clear",
                          "TRG index 1",
                          "TRG index 2",
                          "DaCancellare add g:\\usr\\gone\\z.txt",
                          "DaCancellare repaint",
                          "TRG index 3",
                          "DaCancellare add g:\\usr\\ro.txt",
                          "DaCancellare repaint",
                          "TRG index 4",
                          "DaCancellare add g:\\usr\\x\\y\\old.txt",
                          "DaCancellare repaint",
                          "NextStep",
                          "LabelContaDaCancellare 3",
                          "TRG idle",
                          "Error idle",
                          "DaCancellare idle",
                          "panel0 in attesa di comandi",
                          "panel1 "}));

  // The deletion ends with a note of what it did, after NextStep.
  engine::CancellaOrfaniTRGClick(controls, "d:\\usr\\");
  RunJobs();
  EXPECT_EQ(Step(),
            (Rows{"LabelERROR Errori in cancellazioni files", "Error clear", "DaCancellare busy",
                  "DaCancellare index 2", "Error add NON Cancellato: g:\\usr\\ro.txt",
                  "Error repaint", "DaCancellare index 3", "DaCancellare delete 2",
                  "DaCancellare repaint", "DaCancellare index 3", "DaCancellare idle", "NextStep",
                  "panel1 Cancellati: 1 - lasciati: 1 (cartella sorgente assente: 1) - "
                  "non cancellati: 1"}));
}

}  // namespace
