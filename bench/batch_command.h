#pragma once
// The batch mode as a user runs it from a terminal, with a settings file of its own.
// Single-threaded.
#include <string>

namespace bench {

// Writes the settings below directory (which must exist): drive d is sourceRoot, drive g is
// targetRoot, of targetType when not empty ("network", ...), with copiesInFlight copies in flight
// when above 0 (else by its type), the source path d:\usr\ and the target drive g. Returns the
// shell command that runs the batch mode quietly with them.
std::string BatchCommand(const std::string& directory, const std::string& sourceRoot,
                         const std::string& targetRoot, const std::string& targetType = {},
                         int copiesInFlight = 0);

}  // namespace bench
