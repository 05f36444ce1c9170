/*
 * Holds one unowned host pointer, atomic because any thread may install or read it.
 */
#include "engine/job_host.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<JobHost*> installedHost{nullptr};
}  // namespace

void InstallJobHost(JobHost* host) { installedHost.store(host); }

JobHost* InstalledJobHost() { return installedHost.load(); }

}  // namespace engine
