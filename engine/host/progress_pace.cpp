#include "engine/progress_pace.h"

#include "engine/probes.h"

namespace engine {

std::string RowsOfRows(int handled, int total) {
  return CountToText(handled) + " / " + CountToText(total);
}

}  // namespace engine
