/*
 * Joins both counts as text; handled is not checked against total.
 */
#include "engine/host/progress_pace.h"

#include "engine/paths/probes.h"

namespace engine {

std::string RowsOfRows(int handled, int total) {
  return CountToText(handled) + " / " + CountToText(total);
}

}  // namespace engine
