#pragma once
// The lines of the settings file that the program cannot use. Each is left out (or its default
// applies) as the profile rules read the file, and is told once at start-up, with its text, by the
// window and by a batch run alike. Re-entrant.
#include <string>
#include <vector>

#include "platform/settings/profile_file.h"

namespace platform {

struct UnusableLine {
  std::string section;  // the section the line stands in; empty for a section line of its own
  std::string text;     // the line as it stands ("g: = /media/x", "Regola2=a|b", "[Drive]")
  std::string reason;
};

// The unusable lines of the sections [Defaults] and [Drives], the section lines that do not close
// or that misspell a known section, and key lines before any section; in file order.
std::vector<UnusableLine> UnusableSettingsLines(const ProfileFile& file);

// The window's one message for them all, grouped by section, each group under a line that names
// the section and the file (fileName, as the program names it).
std::string UnusableLinesMessage(const std::vector<UnusableLine>& lines,
                                 const std::string& fileName);

// One line of a batch run's error output ("riga non usata, [Drives] g: = /x: ...").
std::string UnusableLineNote(const UnusableLine& line);

}  // namespace platform
