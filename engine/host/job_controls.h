#pragma once
// What the commands and the jobs are given of the window. The window owns everything referred to
// here; every reference is used on the user-interface thread only (jobs reach it through the
// actions they hand over, TThread::Queue and Synchronize).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/exclusion/exclusion_rules.h"
#include "engine/host/job_host.h"
#include "engine/host/job_window.h"
#include "platform/drives/drive_table.h"

namespace engine {

// What every job takes besides its own lists and texts. The drive table outlives every job.
struct JobFrame {
  JobHost& host;  // runs the jobs the commands make
  const platform::DriveTable& drives;
  StatusSink& statusBar;
  CompletionCall nextStep;  // NextStep of the workflow
  // What the tree scans leave out, copied by each scan at its start; none when null.
  const ScanExclusions* exclusions = nullptr;
  // The target's root was a mounted volume at the last successful mirror onto it: the jobs that
  // write there take a plain folder at that root for a disk that is not plugged in.
  bool targetWasMounted = false;
  // What an update pass found its target drive cannot keep ("il disco g: non conserva i permessi
  // dei file"), told once at the pass's end, when set; the status bar shows it either way.
  std::function<void(const std::string&)> driveNote{};
  // What ends a job that was interrupted, in place of nextStep: the workflow keeps its step.
  // Nothing when empty.
  CompletionCall stoppedStep{};
  // The bytes an update pass's copies wrote, told once at the pass's end, when set.
  std::function<void(std::uint64_t)> bytesCopied{};
};

// The window's controls as the command logic needs them.
struct JobControls {
  JobFrame frame;
  TextList& listBoxSRC;
  TextList& listBoxTRG;
  TextList& listBoxCopiati;
  TextList& listBoxError;
  TextList& listBoxDaCancellare;
  CounterLabel& labelContaCopiati;
  CounterLabel& labelContaDaCancellare;
  CounterLabel& labelERROR;  // the heading of the error list
};

}  // namespace engine
