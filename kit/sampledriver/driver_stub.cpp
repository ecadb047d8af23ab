// Main file of the sample printer driver: the spooler only needs it to exist and load.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
