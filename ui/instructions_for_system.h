#pragma once
// The instructions say what holds on the system the program runs on. A passage that holds on one
// system only is marked in the RTF file as a group of its own, {\*\trovascosys posix ...} or
// {\*\trovascosys windows ...}; another RTF reader skips both, as it skips any group it does not
// know. Re-entrant.
#include <QByteArray>

namespace ui {

// "windows" or "posix": the system this program runs on.
QByteArray RunningSystemName();

// The RTF text with the marked passages of system kept, unmarked, and those of other systems
// left out. A marked group that never closes is left as it stands.
QByteArray InstructionsForSystem(const QByteArray& rtf, const QByteArray& system);

}  // namespace ui
