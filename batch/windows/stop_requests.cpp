#include "batch/stop_requests.h"

#include <windows.h>

#include <utility>

namespace batch {
namespace {

struct Request {
  std::atomic<bool>* requested;
  std::function<void()> onRequest;
};

// Ctrl+C, Ctrl+Break and the console closing reach a console program through a handler that the
// system calls on a thread of its own, without any context: the one watched run of the process
// is kept here for it.
std::atomic<Request*> watched{nullptr};

BOOL WINAPI OnConsoleEvent(DWORD) {
  Request* request = watched.load();
  if (request == nullptr) return FALSE;
  if (!request->requested->exchange(true)) request->onRequest();
  return TRUE;
}

}  // namespace

StopRequests::StopRequests() = default;

StopRequests::~StopRequests() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  delete watched.exchange(nullptr);
}

void StopRequests::Watch(std::function<void()> onRequest) {
  delete watched.exchange(new Request{&requested_, std::move(onRequest)});
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace batch
