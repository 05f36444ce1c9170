#pragma once
// The bytes of a command script as the system's command interpreter reads a batch file. Any
// thread.
#include <string>
#include <string_view>

namespace platform {

// script (UTF-8, CR LF lines) in the interpreter's code page: UTF-8 here; on Windows the OEM
// code page, the one cmd reads a batch file in and an editor saves a DOS text in. A line that
// the code page cannot hold exactly would name another file: it becomes leftOutLine (ASCII).
std::string ScriptText(std::string_view script, std::string_view leftOutLine);

}  // namespace platform
