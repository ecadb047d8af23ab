// The tray program's start: its command line (with the parameter file it names), the checks
// made before the window exists, the message loop, and the clean-up when the printer's icon must
// not exist.
#pragma once

#include <string>

namespace zel {

// Runs the whole program for a command line and returns the exit code. Callable on any thread;
// the window and its message loop belong to that thread.
int RunTrayProgram(const std::wstring& commandLine);

}  // namespace zel
