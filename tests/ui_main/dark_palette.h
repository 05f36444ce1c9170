#pragma once
// A dark theme as desktops ship it: light text on dark grey. For the window tests, and for the
// pictures of the window (TROVASCO_PALETTE=dark).
#include <QPalette>

namespace windowtest {

QPalette DarkPalette();

}  // namespace windowtest
