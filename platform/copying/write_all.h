#pragma once
// Writing a whole buffer to a file descriptor. Re-entrant.
#include <string_view>

namespace platform {

// Writes every byte of data, resuming after short writes and interruptions; false on an error
// (errno tells which) or when the file takes no more.
bool WriteAll(int fd, std::string_view data);

}  // namespace platform
