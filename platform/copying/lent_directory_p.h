#pragma once
// A walk's open directory, lent to the copies that take their names in it only once their data
// is on the disk: they may outlive the walk's level. For the platform's own implementation files
// only.
#include "platform/system/handle_budget.h"
#include "platform/system/unique_fd.h"

namespace platform {

struct LentDirectory {
  HandleShare share;  // the budget's handle that fd holds
  UniqueFd fd;        // a duplicate of the level's descriptor
};

}  // namespace platform
