#pragma once
// The update pass's progress as the status bar and the batch mode's line show it, in Italian
// number forms: "5274 / 19172 - 1,2 GB di 8,4 GB (14%) - 39,9 MB/s - mancano 3:04". Re-entrant.
#include <cstdint>
#include <string>

#include "engine/update/copy_meter.h"

namespace engine {

// A file at least this large shows its own bytes beside the pass's: a smaller one is copied
// between two pictures of the progress.
inline constexpr std::uint64_t kFileShownFrom = std::uint64_t{8} << 20;

// "512 B", "1,2 KB", "39,9 MB", "8,4 GB" (1 KB = 1024 bytes, one decimal, a decimal comma).
std::string BytesText(std::uint64_t bytes);
// "39,9 MB/s".
std::string SpeedText(double bytesPerSecond);
// "0:59", "3:04", "1:02:03".
std::string TimeLeftText(std::uint64_t seconds);

// The rows handled of all ("5274 / 19172"); with bytes due, the bytes written of them and their
// share (and, for a large file being copied, that file's bytes first); then the speed once
// known, and the time left once the speed is not zero.
std::string CopyProgressText(const CopyReading& reading);

}  // namespace engine
