#pragma once
// Whether the update pass first renames on the target what was moved on the source, and when it
// reads the target for it. Plain values, copied with the frame of each job.
#include <string>

namespace engine {

enum class MoveTrigger {
  AnyMissing,        // any file missing on the target (the batch mode reads the target anyway)
  FolderOrLargeFile  // a folder missing whole, or a file of at least kRenamedFileLeast
};

struct MoveDetection {
  std::string sourceRoot;  // the source directory text, "d:\usr\": the mirror's root
  MoveTrigger trigger = MoveTrigger::AnyMissing;
};

}  // namespace engine
