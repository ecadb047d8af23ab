// The tray program's entry: everything runs in RunTrayProgram on the program's own command line.
#include <windows.h>

#include "tray/tray_app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return zel::RunTrayProgram(GetCommandLineW());
}
