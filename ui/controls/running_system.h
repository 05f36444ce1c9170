#pragma once
// The system the program runs on, where the window must tell or draw things its own way (the
// font Windows draws in full, the instructions that name the system's own files). Re-entrant.
namespace ui {

// True on Windows, also under Wine.
bool RunningOnWindows();

}  // namespace ui
