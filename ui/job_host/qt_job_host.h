#pragma once
// The window's job host: the jobs' hand-overs are served on the window's thread in batches, at
// most once per frame, sooner when many wait or a job waits for an answer, and for a slice of the
// frame only, so that the window paints and answers between batches. Nobody spins: a job that
// waits for an answer, or that is far ahead of the window, sleeps until the window catches up.
// At shut-down the host drops what is queued, refuses every further hand-over, lets every
// waiting job go, and takes the end of every running job.
// Thread contract: the jobs' hand-overs, Close and Closing from any thread; everything else on
// the window's thread.
#include <QObject>
#include <QTimer>
#include <chrono>

#include "engine/host/job_host.h"

namespace ui {

class QtJobHost final : public engine::JobHost {
 public:
  // Serves on the thread of userInterface (the window's), which it does not keep.
  explicit QtJobHost(QObject* userInterface, engine::ThreadLauncher launcher = {});
  ~QtJobHost() override;  // shuts down

  // Drops the queued actions, refuses every further hand-over, then takes the end of every
  // running job. Idempotent.
  void Shutdown() { ShutDown(); }

 private:
  using Clock = std::chrono::steady_clock;

  void Wake(engine::HandOverQueue::Wake wake) override;
  void ReportError(const std::string& text) override;
  void StartFrameTimer();  // window's thread: the next batch one frame after the last
  void Drain();            // window's thread: serves the queue for one slice

  // The receiver of the wake-ups posted from the jobs' threads: the host's own, so that a wake-up
  // still on its way when the host goes is dropped with it, whoever else lives on.
  QObject wakeReceiver_;
  QTimer frameTimer_;
  Clock::time_point lastBatch_{};
};

}  // namespace ui
