#pragma once
// The lists of a batch run written as files, each with the same bytes that the window's "Salva"
// puts on the clipboard, named after the run's start. Re-entrant.
#include <ctime>
#include <string>
#include <vector>

#include "engine/host/job_window.h"

namespace batch {

struct RunLists {
  const engine::TextList& copied;
  const std::vector<std::string>& errors;  // every error row of the run, in order
  const engine::TextList& orphans;
  const std::vector<std::string>* versioned = nullptr;  // with versions on: what went there
  const std::vector<std::string>* moved = nullptr;      // with moves on: what was renamed
};

// Writes "trovasco32-YYYYMMDD-HHMMSS-copiati.txt", "...-errori.txt" and "...-cancella-orfani.bat"
// (local time of started), with versions on "...-versioni.txt" and with moves on
// "...-spostati.txt", into directory; each file
// appears whole or not at all. Returns the failures, one text per file that could not be written.
std::vector<std::string> WriteRunLists(const std::string& directory, std::time_t started,
                                       const RunLists& lists);

}  // namespace batch
