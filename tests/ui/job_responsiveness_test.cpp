// The window while the steps of a cycle run on a tree of some thousand files: it keeps answering
// its event loop, refuses input instead of replaying it later, closes at once and stops a step at
// a second press of its command, leaving no half-written copy behind.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/loop_delay_probe.h"
#include "ui/controls/drive_combo_box.h"
#include "window_fixture.h"

namespace {

using testsupport::LoopDelayProbe;
using windowtest::WindowFixture;

constexpr int kDirectories = 20;
constexpr int kFilesPerDirectory = 100;
constexpr std::time_t kStamp = 1600000000;

// Source files, with current copies on the target when asked, and as many orphans on the target
// as a directory holds, their source directory still there.
void BuildTrees(WindowFixture& window, bool targetCurrent) {
  for (int d = 0; d < kDirectories; ++d) {
    for (int f = 0; f < kFilesPerDirectory; ++f) {
      const std::string name = "d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt";
      window.tree.File("src/usr/" + name, name, kStamp);
      if (targetCurrent) window.tree.File("dst/usr/" + name, name, kStamp);
    }
  }
  for (int f = 0; f < kFilesPerDirectory; ++f) {
    window.tree.File("dst/usr/d0/orphan" + std::to_string(f) + ".txt", "orphan");
  }
}

// Every file on the target is either a whole copy of its source or an orphan; no temporary
// file is left beside them.
void ExpectNothingHalfWritten(const WindowFixture& window) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(window.tree.Native("dst"))) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with(".trovasco32-")) << entry.path();
    const std::string relative = fs::relative(entry.path(), window.tree.Native("dst")).string();
    if (name.starts_with("orphan")) continue;
    EXPECT_EQ(window.tree.Read("dst/" + relative), window.tree.Read("src/" + relative)) << relative;
  }
}

QPushButton* CommandOfStep(TForm1& form, int step) {
  QPushButton* const commands[] = {form.LeggiSRC, form.Confronta, form.LeggiTRG,
                                   form.CercaOrfaniTRG, form.CancellaOrfaniTRG};
  return commands[step - 1];
}

// The whole cycle with the update pass keeping this many copies in flight onto the target.
class JobResponsiveness : public ::testing::TestWithParam<int> {};

TEST_P(JobResponsiveness, TheWindowAnswersDuringEveryStepAndRefusesInputWithoutReplayingIt) {
  WindowFixture window;
  BuildTrees(window, false);
  window.Open(testsupport::WithCopiesInFlight(window.Drives(), 'g', GetParam()));
  TForm1& form = *window.form;
  std::vector<std::string> dueCopies;  // the target paths of the source list, in its order
  for (int step = 1; step <= 5; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    LoopDelayProbe probe;
    QTest::mouseClick(CommandOfStep(form, step), Qt::LeftButton);
    ASSERT_TRUE(form.JobRunning());
    // Input while the step runs is refused at once: a pick of another drive is not applied
    // later, when the job has ended.
    QTest::keyClick(form.DriveComboBoxSRC, Qt::Key_Down);
    window.WaitForJobs();
    EXPECT_EQ(form.EditSrc->text(), QStringLiteral("d:\\usr\\"));
    EXPECT_EQ(form.Step(), step + 1);
    // A bound on the window's answer, far above a frame, not a measure of speed: the window
    // answers within 100 ms. A machine shared with other work may hold this process back now
    // and then, so one turn in a hundred (at least one) may wait longer, never half a second.
    EXPECT_LE(probe.SlowTurns(), std::max(1, probe.Turns() / 100))
        << probe.SlowTurns() << " of " << probe.Turns();
    EXPECT_LT(probe.LongestMs(), 500);
    if (step == 1) {
      for (std::string row : WindowFixture::Rows(form.ListBoxSRC)) {
        dueCopies.push_back(row.replace(0, 1, "g"));
      }
    }
  }
  EXPECT_EQ(form.ListBoxCopiati->Count(), kDirectories * kFilesPerDirectory);
  // However many copies were in flight, the copied list follows the source list's order.
  EXPECT_EQ(WindowFixture::Rows(form.ListBoxCopiati), dueCopies);
  EXPECT_EQ(form.ListBoxDaCancellare->Count(), 0);  // every orphan deleted
  ExpectNothingHalfWritten(window);
}

INSTANTIATE_TEST_SUITE_P(CopiesInFlight, JobResponsiveness, ::testing::Values(1, 4),
                         [](const auto& instance) {
                           return "InFlight" + std::to_string(instance.param);
                         });

class ClosingDuringAStep : public ::testing::TestWithParam<int> {};

TEST_P(ClosingDuringAStep, EndsTheJobAndLeavesNothingHalfWritten) {
  const int step = GetParam();
  WindowFixture window;
  // The update pass is closed while it copies; the later steps find the copies current.
  BuildTrees(window, step != 2);
  window.Open();
  TForm1& form = *window.form;
  for (int earlier = 1; earlier < step; ++earlier)
    window.ClickAndWait(CommandOfStep(form, earlier));
  ASSERT_EQ(form.Step(), step);
  QTest::mouseClick(CommandOfStep(form, step), Qt::LeftButton);
  ASSERT_TRUE(form.JobRunning());
  QApplication::processEvents();  // the first rows are shown
  window.form.reset();  // returns once the job has stopped; a hang would time the test out
  ExpectNothingHalfWritten(window);
  EXPECT_TRUE(window.tree.Exists("TROVASCO32.INI"));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, ClosingDuringAStep, ::testing::Range(1, 6),
                         [](const auto& instance) {
                           return "step" + std::to_string(instance.param);
                         });

}  // namespace

namespace {

using windowtest::StatusPanel;

const QString kStopHint =
    QStringLiteral("Interrompe il lavoro in corso: si ferma al prossimo file");

// The orphans listed are those still on the target; the others are gone.
void ExpectOrphansListedAsOnDisk(const WindowFixture& window) {
  const std::vector<std::string> listed = WindowFixture::Rows(window.form->ListBoxDaCancellare);
  for (int f = 0; f < kFilesPerDirectory; ++f) {
    const std::string name = "orphan" + std::to_string(f) + ".txt";
    const bool isListed =
        std::find(listed.begin(), listed.end(), "g:\\usr\\d0\\" + name) != listed.end();
    EXPECT_EQ(window.tree.Exists("dst/usr/d0/" + name), isListed) << name;
  }
}

// A second press of the running command stops its job at once and keeps the window at its step,
// offering the command again; a third runs it to its end.
class StopDuringAStep : public ::testing::TestWithParam<int> {};

TEST_P(StopDuringAStep, EndsTheJobKeepsTheStepAndOffersTheCommandAgain) {
  const int step = GetParam();
  WindowFixture window;
  // The update pass is stopped while it copies; the later steps find the copies current.
  BuildTrees(window, step != 2);
  window.Open();
  TForm1& form = *window.form;
  for (int earlier = 1; earlier < step; ++earlier) {
    window.ClickAndWait(CommandOfStep(form, earlier));
  }
  ASSERT_EQ(form.Step(), step);
  QPushButton* const command = CommandOfStep(form, step);
  const QString caption = command->text();
  const QString hint = command->toolTip();

  QTest::mouseClick(command, Qt::LeftButton);
  ASSERT_TRUE(form.JobRunning());
  EXPECT_EQ(command->text(), QStringLiteral("Interrompi"));
  EXPECT_EQ(command->toolTip(), kStopHint);
  // The caption fits the button in the window's own font, narrowed in nothing.
  EXPECT_EQ(command->font(), command->parentWidget()->font());
  EXPECT_TRUE(command->isEnabled());
  window.Snapshot("stop-step" + std::to_string(step) + "-running");
  // Pressed again before this thread serves the job's end: the job, wherever it is, has not
  // ended for the window.
  const auto pressed = std::chrono::steady_clock::now();
  QTest::mouseClick(command, Qt::LeftButton);
  window.WaitForJobs();
  // A bound with room to spare, not a measure: the job ends at its next file.
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(1));
  EXPECT_EQ(form.Step(), step);
  EXPECT_TRUE(command->isEnabled());
  EXPECT_EQ(command->text(), caption);
  EXPECT_EQ(command->toolTip(), hint);
  EXPECT_EQ(StatusPanel(form, 0), QStringLiteral("interrotto"));
  EXPECT_TRUE(window.messages.Texts().empty());
  for (const ui::ListBox* list : {form.ListBoxSRC, form.ListBoxTRG, form.ListBoxCopiati,
                                  form.ListBoxError, form.ListBoxDaCancellare}) {
    EXPECT_NE(list->Colour(), QColor(Qt::yellow)) << list->objectName().toStdString();
  }
  ExpectNothingHalfWritten(window);
  if (step == 5) ExpectOrphansListedAsOnDisk(window);
  // A pass cut short is no mirror to remember; the whole one is.
  const std::string mirror = "state/window-mirror-g.ini";
  EXPECT_EQ(window.tree.Exists(mirror), step > 2);
  window.Snapshot("stop-step" + std::to_string(step) + "-stopped");

  window.ClickAndWait(command);
  EXPECT_EQ(form.Step(), step + 1);
  EXPECT_EQ(window.tree.Exists(mirror), step >= 2);
  EXPECT_EQ(command->text(), caption);
  windowtest::ExpectIdle(form);
  ExpectNothingHalfWritten(window);
  if (step == 5) {
    EXPECT_EQ(form.ListBoxDaCancellare->Count(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, StopDuringAStep, ::testing::Range(1, 6),
                         [](const auto& instance) {
                           return "step" + std::to_string(instance.param);
                         });

// Esc during the source read is refused as before the stop existed: the read goes on to its end.
TEST(StopDuringAStep, EscDuringTheSourceReadNeitherStopsItNorClosesTheWindow) {
  WindowFixture window;
  BuildTrees(window, false);
  window.Open();
  TForm1& form = *window.form;
  form.BitBtnExit->setFocus();
  QTest::mouseClick(form.LeggiSRC, Qt::LeftButton);
  ASSERT_TRUE(form.JobRunning());
  QTest::keyClick(&form, Qt::Key_Escape);
  window.WaitForJobs();
  EXPECT_EQ(form.Step(), 2);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.ListBoxSRC->Count(), kDirectories * kFilesPerDirectory);
}

}  // namespace
