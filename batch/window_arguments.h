#pragma once
// The arguments that still open the window: those of the toolkit beneath it (-platform offscreen,
// -style fusion, -reverse ...), which a desktop or a test may add to a start without arguments.
// Any thread.
#include <string>
#include <vector>

namespace batch {

// Whether every argument is a toolkit option, or the value that follows one that takes a value.
// An empty list is one too.
bool AreWindowArguments(const std::vector<std::string>& arguments);

}  // namespace batch
