// The window's job host: an action that throws is shown and the window goes on while the job is
// stopped; closing while a job runs ends it with no action after; a wake-up still on its way when
// the host goes reaches nothing; a shut-down asked from inside an action is refused; a job whose
// thread cannot start is reported, leaves the window idle at its step and the target drive free; a
// command that a job's end enables works at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/host/TThread.h"
#include "platform/runs/target_lock.h"
#include "ui/job_host/qt_job_host.h"
#include "window_fixture.h"

namespace {

using windowtest::ExpectIdle;
using windowtest::MessageBoxCatcher;
using windowtest::WindowFixture;

// A job that hands over what the test gives it, then keeps queueing one row at a time until it
// is stopped; what ran is kept by the test, on the window's thread.
class ScriptedJob final : public engine::TThread {
 public:
  ScriptedJob(std::vector<std::string>& ran, std::vector<std::function<void()>> first)
      : ran_(ran), first_(std::move(first)) {}
  ~ScriptedJob() override {
    RunEnd(End{.unit =
                   [this] {
                     ran_.push_back("end");
                     return std::string();
                   },
               .idleLook = [] {}});
  }

 private:
  void Execute() override {
    for (std::function<void()>& action : first_) Queue(std::move(action));
    while (!Terminated()) {
      Queue([this] { ran_.push_back("row"); });
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::vector<std::string>& ran_;
  std::vector<std::function<void()>> first_;
};

// Counts the events of one type that reach the object it watches.
class EventCounter final : public QObject {
 public:
  EventCounter(QEvent::Type type, int& count) : type_(type), count_(count) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count_;
    return false;
  }

 private:
  QEvent::Type type_;
  int& count_;
};

TEST(WindowJobHost, AThrowingActionIsShownAndStopsItsJobWhileTheWindowGoesOn) {
  MessageBoxCatcher messages;
  QObject window;
  ui::QtJobHost host(&window);
  std::vector<std::string> ran;
  host.Start(std::make_unique<ScriptedJob>(
      ran, std::vector<std::function<void()>>{[] { throw std::runtime_error("lista piena"); },
                                              [&ran] { ran.push_back("after"); }}));
  // The job only ends once asked to stop: a job left running would time this out.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !host.JobRunning(); }, 60000));
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"lista piena"});
  ASSERT_GE(ran.size(), 2u);
  EXPECT_EQ(ran.front(), "after");
  EXPECT_EQ(ran.back(), "end");
  EXPECT_FALSE(host.InAction());
}

TEST(WindowJobHost, ShuttingDownWhileAJobRunsEndsItWithNoActionAfter) {
  QObject window;
  ui::QtJobHost host(&window);
  std::vector<std::string> ran;
  host.Start(std::make_unique<ScriptedJob>(ran, std::vector<std::function<void()>>{}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() >= 3; }, 60000));
  host.Shutdown();
  const std::size_t ranAtShutdown = ran.size();
  QTest::qWait(50);
  EXPECT_EQ(ran.size(), ranAtShutdown);
  EXPECT_NE(ran.back(), "end");  // the window the end would change is going
  EXPECT_FALSE(host.JobRunning());
}

TEST(WindowJobHost, AWakeUpOnItsWayWhenTheHostGoesIsDroppedWithTheHost) {
  // The window outlives the host here: a wake-up bound to it would reach a host that has gone.
  QObject window;
  int callsToTheWindow = 0;
  EventCounter counter(QEvent::MetaCall, callsToTheWindow);
  window.installEventFilter(&counter);
  {
    ui::QtJobHost host(&window);
    host.Close();  // wakes the serving thread to take the jobs' ends
  }
  QApplication::processEvents();
  EXPECT_EQ(callsToTheWindow, 0);
}

TEST(WindowJobHost, AShutDownFromInsideAnActionIsRefusedAtOnceAndTheJobsGoOn) {
#ifndef NDEBUG
  GTEST_SKIP() << "a debug build stops at the assertion that guards this mistake";
#else
  MessageBoxCatcher messages;
  QObject window;
  ui::QtJobHost host(&window);
  std::vector<std::string> ran;
  host.Start(std::make_unique<ScriptedJob>(ran, std::vector<std::function<void()>>{[&] {
                                             host.Shutdown();
                                             ran.push_back("refused");
                                           }}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() >= 3; }, 60000));
  EXPECT_EQ(ran.front(), "refused");
  EXPECT_EQ(ran.back(), "row");  // the job was not closed
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{
                                  "chiusura rifiutata: richiesta dall'interno di un'azione di un "
                                  "lavoro"});
  host.Shutdown();
  EXPECT_FALSE(host.JobRunning());
#endif
}

TEST(WindowJobHost, AJobThatCannotStartIsReportedAndLeavesTheWindowAtItsStepAndTheDriveFree) {
  WindowFixture window;
  window.tree.File("src/usr/a.txt", "a");
  bool refuse = false;
  window.jobThreads = [&refuse](std::function<void()> body) {
    if (refuse) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    return std::thread(std::move(body));
  };
  window.Open();
  TForm1& form = *window.form;
  window.ClickAndWait(form.LeggiSRC);
  ASSERT_EQ(form.Step(), 2);

  refuse = true;
  window.messages.Clear();
  QTest::mouseClick(form.Confronta, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(window.messages.Texts(),
            std::vector<std::string>{
                std::make_error_code(std::errc::resource_unavailable_try_again).message()});
  EXPECT_EQ(form.Step(), 2);
  EXPECT_FALSE(form.JobRunning());
  ExpectIdle(form);
  std::string failure;
  EXPECT_NE(platform::TargetLock::TryTake(window.tree.Native("dst"), failure), nullptr) << failure;

  refuse = false;
  window.ClickAndWait(form.Confronta);
  EXPECT_EQ(form.Step(), 3);
  EXPECT_EQ(window.tree.Read("dst/usr/a.txt"), "a");
}

TEST(WindowJobHost, ACommandThatAJobsEndEnablesWorksAtOnce) {
  WindowFixture window;
  window.tree.File("src/usr/a.txt", "a");
  window.Open();
  TForm1& form = *window.form;
  QTest::mouseClick(form.LeggiSRC, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Step() == 2; }, 60000));
  // No moment between the end and the job's real end in which the click would be dropped.
  EXPECT_FALSE(form.JobRunning());
  window.ClickAndWait(form.Confronta);
  EXPECT_EQ(form.Step(), 3);
}

}  // namespace
