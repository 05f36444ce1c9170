#pragma once
// TCP sockets on 127.0.0.1, for the benchmark's network drive. Re-entrant.
#include "platform/system/unique_fd.h"

namespace bench {

// A socket bound to port of 127.0.0.1 (0: a free one); invalid when it cannot be bound.
platform::UniqueFd BoundLoopbackSocket(int port);

// The port a bound socket holds; 0 when unknown.
int PortOf(int socket);

// A socket connected to port of 127.0.0.1; invalid when nothing accepts there.
platform::UniqueFd ConnectedLoopbackSocket(int port);

}  // namespace bench
