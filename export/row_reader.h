#pragma once
// How the exports read a list: its row count and one row at a time, so that a list of a million
// rows is never copied whole. A returned view need only stay valid until the next call.
#include <functional>
#include <string_view>

namespace exporting {

using RowReader = std::function<std::string_view(int index)>;

}  // namespace exporting
