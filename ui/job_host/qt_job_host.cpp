#include "ui/job_host/qt_job_host.h"

#include <QMetaObject>
#include <utility>

#include "engine/host/progress_pace.h"
#include "ui/controls/default_error_handler.h"

namespace ui {

namespace {

// More batches than one per progress frame show nothing more.
constexpr auto kFrame = engine::kProgressFrame;
// The part of a frame that a batch may take; the rest is left to painting and input.
constexpr auto kBatchSlice = std::chrono::milliseconds(12);

}  // namespace

QtJobHost::QtJobHost(QObject* userInterface, engine::ThreadLauncher launcher)
    : engine::JobHost(std::move(launcher)) {
  wakeReceiver_.moveToThread(userInterface->thread());
  frameTimer_.moveToThread(userInterface->thread());
  frameTimer_.setSingleShot(true);
  QObject::connect(&frameTimer_, &QTimer::timeout, &wakeReceiver_, [this] { Drain(); });
}

QtJobHost::~QtJobHost() { ShutDown(); }

void QtJobHost::Wake(engine::HandOverQueue::Wake wake) {
  // From a job's thread: the timer belongs to the window's thread, which starts it itself.
  if (wake == engine::HandOverQueue::Wake::Now) {
    QMetaObject::invokeMethod(
        &wakeReceiver_, [this] { Drain(); }, Qt::QueuedConnection);
  } else {
    QMetaObject::invokeMethod(
        &wakeReceiver_, [this] { StartFrameTimer(); }, Qt::QueuedConnection);
  }
}

void QtJobHost::StartFrameTimer() {
  if (frameTimer_.isActive()) return;
  const auto sinceLast = Clock::now() - lastBatch_;
  const auto wait = sinceLast >= kFrame ? Clock::duration::zero() : kFrame - sinceLast;
  frameTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(wait));
}

void QtJobHost::Drain() {
  const Clock::time_point start = Clock::now();
  const Clock::time_point sliceEnd = start + kBatchSlice;
  const engine::HandOverQueue::Served served =
      Serve([sliceEnd] { return Clock::now() >= sliceEnd; });
  // Inside an action's message box nothing was served; the batch under way goes on after it.
  if (served == engine::HandOverQueue::Served::Busy) return;
  lastBatch_ = start;
  // The rest waits for the window to paint and answer; a zero timer runs once its events are
  // done.
  if (served == engine::HandOverQueue::Served::More) frameTimer_.start(0);
}

void QtJobHost::ReportError(const std::string& text) { ShowError(QString::fromStdString(text)); }

}  // namespace ui
