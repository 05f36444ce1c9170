#pragma once
// A relay on the loopback that holds every chunk for a fixed time in each direction, as a
// network's latency does, between the port a client connects to and a server's port. It relays
// on threads of its own; construct and destroy it on one thread.
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/system/unique_fd.h"

namespace bench {

class DelayLine {
 public:
  // Listens on a free port of 127.0.0.1 and relays each connection made there to targetPort;
  // throws when it cannot listen.
  DelayLine(int targetPort, std::chrono::microseconds delay);
  ~DelayLine();  // ends every connection and joins the threads
  DelayLine(const DelayLine&) = delete;
  DelayLine& operator=(const DelayLine&) = delete;

  int Port() const { return port_; }

 private:
  class Connection;
  void Accept();

  const int targetPort_;
  const std::chrono::microseconds delay_;
  platform::UniqueFd listener_;
  int port_ = 0;
  std::vector<std::unique_ptr<Connection>> connections_;  // the acceptor's until it ends
  std::thread acceptor_;
};

}  // namespace bench
