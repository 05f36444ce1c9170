// The window and the batch mode are two front ends over one cycle: for the same trees they leave
// the same target and the same lists, and each refuses to write to a target the other writes to.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QClipboard>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/runs/target_lock.h"
#include "support/child_process.h"
#include "window_fixture.h"

namespace {

using testing::HasSubstr;
using windowtest::WindowFixture;

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = 1700000000;

// A source and a target that exercise every rule: new, newer, current and read-only files,
// orphans with and without their source directory.
void Populate(testsupport::TempTree& tree, const std::string& source, const std::string& target) {
  tree.File(source + "/usr/new.txt", "new", kOld);
  tree.File(source + "/usr/sub/newer.txt", "newer", kNew);
  tree.File(target + "/usr/sub/newer.txt", "older", kOld);
  tree.File(source + "/usr/same.txt", "same", kOld);
  tree.File(target + "/usr/same.txt", "same", kOld);
  tree.File(source + "/usr/ro.txt", "can't go", kNew);
  tree.File(target + "/usr/ro.txt", "stays", kOld);
  tree.SetReadOnly(target + "/usr/ro.txt");
  tree.File(source + "/usr/\xc3\xa8 100%.txt", "unicode", kOld);
  tree.File(target + "/usr/sub/orphan.txt", "orphan", kOld);
  tree.File(target + "/usr/gone/kept.txt", "kept by the guard", kOld);
}

// Every file below a directory: its content and last-write time.
std::map<std::string, std::string> Files(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    struct stat status {};
    stat(entry.path().c_str(), &status);
    files[entry.path().lexically_relative(directory).string()] =
        std::string(std::istreambuf_iterator<char>(in), {}) + " @" +
        std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec);
  }
  return files;
}

// A batch run's own configuration: the drives d and g of a tree, its runtime and state
// directories, and no session bus.
std::vector<std::string> BatchEnvironment(testsupport::TempTree& tree) {
  tree.File("cfg/TROVASCO32.INI", "[Drives]\nd=" + tree.Native("src") +
                                      "\ng=" + tree.Native("dst") +
                                      "\n[Defaults]\nSrcPath=d:\\usr\\\nTrgDrive=g\n");
  return {"XDG_CONFIG_HOME=" + tree.Native("cfg"), "XDG_RUNTIME_DIR=" + tree.Native("run"),
          "XDG_STATE_HOME=" + tree.Native("state"),
          "DBUS_SESSION_BUS_ADDRESS=unix:path=" + tree.Native("run/no-bus")};
}

std::string ListFile(const testsupport::TempTree& tree, const std::string& suffix) {
  for (const std::string& name : tree.List("lists")) {
    if (name.ends_with(suffix)) return tree.Read("lists/" + name);
  }
  ADD_FAILURE() << "no list file ends in " << suffix;
  return {};
}

std::string Clipboard(QPushButton* salva) {
  QTest::mouseClick(salva, Qt::LeftButton);
  return QApplication::clipboard()->text().toStdString();
}

TEST(WindowAndBatch, LeaveByteIdenticalTargetsAndTheSameListsForTheSameTrees) {
  WindowFixture window;
  Populate(window.tree, "src", "dst");
  window.Open();
  TForm1& form = *window.form;
  window.ClickAndWait(form.LeggiSRC);
  window.ClickAndWait(form.Confronta);
  const std::string copied = Clipboard(form.SalvaCopiati);
  const std::string errors = Clipboard(form.SalvaErrori);
  window.ClickAndWait(form.LeggiTRG);
  window.ClickAndWait(form.CercaOrfaniTRG);
  window.ClickAndWait(form.CancellaOrfaniTRG);
  const std::string script = Clipboard(form.SalvaCancellare);
  ASSERT_EQ(form.Step(), 6);

  testsupport::TempTree batch;
  batch.Dir("run");
  chmod(batch.Native("run").c_str(), 0700);
  batch.Dir("lists");
  Populate(batch, "src", "dst");
  const testsupport::ProgramRun run = testsupport::RunProgram(
      TROVASCO_PROGRAM, {"--batch", "--delete-orphans", "--lists", batch.Native("lists")},
      BatchEnvironment(batch));
  EXPECT_EQ(run.status, 1) << run.errors;  // the read-only target refuses its copy

  EXPECT_EQ(Files(batch.Native("dst")), Files(window.tree.Native("dst")));
  EXPECT_THAT(copied, HasSubstr("g:\\usr\\new.txt"));
  EXPECT_EQ(ListFile(batch, "-copiati.txt"), copied);
  EXPECT_EQ(errors, "\r\nd:\\usr\\ro.txt");
  EXPECT_EQ(ListFile(batch, "-errori.txt"), errors);
  EXPECT_THAT(script, HasSubstr("g:\\usr\\gone\\kept.txt"));
  EXPECT_EQ(ListFile(batch, "-cancella-orfani.bat"), script);
}

TEST(WindowAndBatch, NeitherWritesToATargetWhileTheOtherDoes) {
  WindowFixture window;
  Populate(window.tree, "src", "dst");
  window.tree.SetReadOnly("dst/usr/ro.txt", false);
  const std::vector<std::string> environment = BatchEnvironment(window.tree);
  window.tree.Dir("run");
  chmod(window.tree.Native("run").c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", window.tree.Native("run").c_str(), 1);
  window.Open();
  TForm1& form = *window.form;
  window.ClickAndWait(form.LeggiSRC);

  // The window's update pass waits for this thread to serve it, so it still runs while the
  // batch run starts.
  QTest::mouseClick(form.Confronta, Qt::LeftButton);
  ASSERT_TRUE(form.JobRunning());
  const auto refused = testsupport::RunProgram(TROVASCO_PROGRAM, {"--batch"}, environment);
  EXPECT_EQ(refused.status, 2);
  EXPECT_THAT(refused.errors, HasSubstr("in uso"));
  window.WaitForJobs();
  EXPECT_EQ(window.tree.Read("dst/usr/ro.txt"), "can't go");

  // Once the pass has ended the drive is free again; a batch run holding it refuses the window.
  EXPECT_EQ(testsupport::RunProgram(TROVASCO_PROGRAM, {"--batch"}, environment).status, 0);
  {
    std::string failure;
    const auto held = platform::TargetLock::TryTake(window.tree.Native("dst"), failure);
    ASSERT_NE(held, nullptr) << failure;
    window.messages.Clear();
    form.ListBoxDaCancellare->Add("g:\\usr\\sub\\orphan.txt");
    form.CancellaOrfaniTRG->setEnabled(true);
    QTest::mouseClick(form.CancellaOrfaniTRG, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(window.messages.Texts().size(), 1u);
    EXPECT_THAT(window.messages.Texts().front(), HasSubstr("in uso"));
    EXPECT_TRUE(window.tree.Exists("dst/usr/sub/orphan.txt"));
  }
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
