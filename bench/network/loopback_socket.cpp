/*
 * Makes IPv4 stream sockets that reach only this machine. Binding and connecting build their
 * address the same way and report failure through an invalid handle, not an exception; the
 * descriptors are not inherited by programs started later.
 */
#include "loopback_socket.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

namespace bench {
namespace {

// Address and port go in network byte order, which PortOf undoes for the port.
sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

}  // namespace

platform::UniqueFd BoundLoopbackSocket(int port) {
  platform::UniqueFd bound(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_in address = Loopback(port);
  if (bound.Valid() &&
      bind(bound.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    bound.Reset();
  }
  return bound;
}

// Asks the kernel, so it also finds the port chosen for a socket bound to port 0.
int PortOf(int socket) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

// Succeeds as soon as the port is listening, even before the server takes the connection, which
// makes it usable as a test of whether a server is up.
platform::UniqueFd ConnectedLoopbackSocket(int port) {
  platform::UniqueFd connected(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_in address = Loopback(port);
  if (connected.Valid() &&
      connect(connected.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    connected.Reset();
  }
  return connected;
}

}  // namespace bench
