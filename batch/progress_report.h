#pragma once
// What a batch run shows while it works. On a terminal one line per step, rewritten in place
// (step name, n of N, current file, elapsed time); elsewhere (cron, systemd, a pipe) one plain line
// as each step ends. Errors of single files go to the error output as they happen.
// Thread contract: used on the thread that serves the jobs' hand-overs only.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/host/job_window.h"

namespace batch {

class ProgressReport final : public engine::StatusSink {
 public:
  enum class Mode { Terminal, Lines, Quiet };

  ProgressReport(Mode mode, std::FILE* out, std::FILE* errors);
  // Terminal when out is one, else lines; quiet wins over both.
  static Mode ModeFor(std::FILE* out, bool quiet);

  void BeginStep(std::string name);
  // Redraws the terminal line, at most a few times a second.
  void Tick();
  // The step ended with this outcome ("12 file").
  void EndStep(const std::string& outcome);
  // The time since the step began.
  std::chrono::duration<double> StepTime() const { return Clock::now() - stepStart_; }
  // A line for the error output, now; a terminal line in progress is cleared first.
  void Error(const std::string& text);
  // A closing line for the standard output (not when quiet).
  void Line(const std::string& text);

  // Panel 1 names the file being worked on; the jobs' state texts of panel 0 are not shown.
  void SetPanel(int panel, const std::string& text) override;
  // How far the step has come, as the job tells it ("1234 / 5000", or the files read so far).
  void SetProgress(const std::string& text) override;
  // Written to the error output at once; the first one is kept for the run's end.
  void Warn(const std::string& text) override;
  // The first warning, or empty when none came.
  const std::string& FirstWarning() const { return firstWarning_; }

 private:
  using Clock = std::chrono::steady_clock;
  void Draw();
  void ClearLine();
  std::string Elapsed() const;

  Mode mode_;
  bool utf8_;  // whether the output shows the accented letters as such
  std::FILE* out_;
  std::FILE* errors_;
  std::string step_;
  std::string progress_;
  std::string current_;
  Clock::time_point stepStart_;
  Clock::time_point lastDraw_;
  bool lineShown_ = false;
  std::string firstWarning_;
};

}  // namespace batch
