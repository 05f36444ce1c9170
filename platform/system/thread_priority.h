#pragma once
// The priority of the jobs' threads.
namespace platform {

// Raises the calling thread two steps above normal, the highest below time-critical, where the
// system allows it; where it does not, the thread keeps the normal one.
void RaiseThisThreadsPriority();

}  // namespace platform
