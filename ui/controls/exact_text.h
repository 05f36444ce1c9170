#pragma once
// A field that shows a path and keeps its exact bytes beside the shown text. A native name need
// not be UTF-8 (a Latin-1 name on a UTF-8 system); the shown text stands in for such bytes and
// cannot give them back. Use from the user-interface thread only.
#include <QLineEdit>
#include <string>

namespace ui {

// Shows text, keeping its bytes. The field raises its change whenever the bytes change, even
// when the new bytes show as the old ones did.
void SetExactText(QLineEdit* edit, const std::string& text);

// The bytes last set while the field still shows them; else the shown text (someone else set
// it), in UTF-8.
std::string ExactText(const QLineEdit* edit);

}  // namespace ui
