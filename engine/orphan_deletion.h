#pragma once
// The orphan deletion: deletes the listed orphans whose source directory still exists, files
// only. User-interface thread only: it runs inside the command, from start to end.
#include <string>

#include "engine/job_controls.h"

namespace engine {

// "Cancella Files Orfani": deleted rows leave the orphan list, failures go into the error list as
// "NON Cancellato: " rows, then NextStep (whose failure passes to the caller). editSrc gives the
// source drive letter; with an empty editSrc no source directory is found and nothing is deleted.
void CancellaOrfaniTRGClick(const JobControls& controls, const std::string& editSrc);

}  // namespace engine
