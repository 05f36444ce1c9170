#include "delay_line.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>

#include "loopback_socket.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Sends every byte; false when the receiver is gone (without the signal a write would raise).
bool SendAll(int socket, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t done = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    sent += static_cast<std::size_t>(done);
  }
  return true;
}

// Small chunks go out at once: the delay is the line's, not Nagle's.
void SendAtOnce(int socket) {
  const int on = 1;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// On a busy machine a woken thread may wait milliseconds for a processor, which would stretch
// the line's fixed delay; a real-time thread is served first. Where that is not allowed (not
// root), the delay stretches with the load.
void OnTime(std::thread& thread) {
  const sched_param priority{.sched_priority = 1};
  pthread_setschedparam(thread.native_handle(), SCHED_FIFO, &priority);
}

// One direction of a connection: a reader takes each chunk as it arrives and stamps it with the
// time it may leave, a writer sends it at that time, so chunks in flight overlap as on a wire.
class Direction {
 public:
  Direction(int from, int to, std::chrono::microseconds delay)
      : from_(from), to_(to), delay_(delay), reader_([this] { Read(); }), writer_([this] {
          Write();
        }) {
    OnTime(reader_);
    OnTime(writer_);
  }
  ~Direction() {
    reader_.join();
    writer_.join();
  }

 private:
  struct Chunk {
    Clock::time_point due;
    std::string bytes;  // empty: the sender closed its side
  };

  void Read() {
    char buffer[64 * 1024];
    for (;;) {
      const ssize_t got = read(from_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      Push({Clock::now() + delay_,
            got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string()});
      if (got <= 0) return;
    }
  }

  void Push(Chunk chunk) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      chunks_.push_back(std::move(chunk));
    }
    arrived_.notify_one();
  }

  void Write() {
    for (;;) {
      Chunk chunk;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_.wait(lock, [this] { return !chunks_.empty(); });
        chunk = std::move(chunks_.front());
        chunks_.pop_front();
      }
      std::this_thread::sleep_until(chunk.due);
      if (chunk.bytes.empty() || !SendAll(to_, chunk.bytes)) {
        // Passes the end on, and ends the reader too when the receiver is gone.
        shutdown(to_, SHUT_WR);
        if (!chunk.bytes.empty()) shutdown(from_, SHUT_RD);
        return;
      }
    }
  }

  const int from_;
  const int to_;
  const std::chrono::microseconds delay_;
  std::mutex mutex_;  // guards chunks_
  std::condition_variable arrived_;
  std::deque<Chunk> chunks_;
  std::thread reader_;
  std::thread writer_;
};

}  // namespace

class DelayLine::Connection {
 public:
  Connection(platform::UniqueFd client, platform::UniqueFd server, std::chrono::microseconds delay)
      : client_(std::move(client)),
        server_(std::move(server)),
        up_(client_.Get(), server_.Get(), delay),
        down_(server_.Get(), client_.Get(), delay) {}

  // Wakes both readers; the destructor then joins the threads and closes the sockets.
  void End() {
    shutdown(client_.Get(), SHUT_RDWR);
    shutdown(server_.Get(), SHUT_RDWR);
  }

 private:
  platform::UniqueFd client_;
  platform::UniqueFd server_;
  Direction up_;
  Direction down_;
};

DelayLine::DelayLine(int targetPort, std::chrono::microseconds delay)
    : targetPort_(targetPort), delay_(delay), listener_(BoundLoopbackSocket(0)) {
  if (!listener_.Valid() || listen(listener_.Get(), 16) != 0) {
    throw std::runtime_error("the delay line cannot listen on the loopback");
  }
  port_ = PortOf(listener_.Get());
  acceptor_ = std::thread([this] { Accept(); });
}

DelayLine::~DelayLine() {
  // A listening socket shut down makes accept fail at once (Linux).
  shutdown(listener_.Get(), SHUT_RDWR);
  acceptor_.join();
  for (const std::unique_ptr<Connection>& connection : connections_) connection->End();
  connections_.clear();
}

void DelayLine::Accept() {
  for (;;) {
    platform::UniqueFd client(accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client.Valid()) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    platform::UniqueFd server = ConnectedLoopbackSocket(targetPort_);
    if (!server.Valid()) continue;  // the client sees its connection closed
    SendAtOnce(client.Get());
    SendAtOnce(server.Get());
    connections_.push_back(
        std::make_unique<Connection>(std::move(client), std::move(server), delay_));
  }
}

}  // namespace bench
