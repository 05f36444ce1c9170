/*
 * Raises the calling thread through its pseudo-handle, which needs no closing.
 */
#include <windows.h>

#include "platform/system/thread_priority.h"

namespace platform {

void RaiseThisThreadsPriority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST); }

}  // namespace platform
