// Stand-in for the driver settings library: the twelve entries the monitor binds. The monitor
// only binds them; these answer as a library without any printer would.
#include <windows.h>

extern "C" {

__declspec(dllexport) HANDLE WINAPI KVDM_OpenW(const wchar_t*, const wchar_t*) { return nullptr; }
__declspec(dllexport) int WINAPI KVDM_GetDriverInfo(HANDLE, int, void*, int) { return -1; }
__declspec(dllexport) int WINAPI KVDM_GetCommandLevel(HANDLE) { return 0; }
__declspec(dllexport) int WINAPI KVDM_GetRange(HANDLE, int, void*, int) { return -1; }
__declspec(dllexport) int WINAPI KVDM_GetData(HANDLE, int, void*, int) { return -1; }
__declspec(dllexport) int WINAPI KVDM_SetData(HANDLE, int, const void*, int) { return -1; }
__declspec(dllexport) HDC WINAPI KVDM_CreateDC(HANDLE) { return nullptr; }
__declspec(dllexport) HDC WINAPI KVDM_ResetDC(HANDLE, HDC) { return nullptr; }
__declspec(dllexport) int WINAPI KVDM_DeleteDC(HANDLE, HDC) { return 0; }
__declspec(dllexport) int WINAPI KVDM_GetDevMode(HANDLE, void*, int) { return -1; }
__declspec(dllexport) int WINAPI KVDM_UpdateDevMode(HANDLE, void*, int) { return -1; }
__declspec(dllexport) int WINAPI KVDM_Close(HANDLE) { return 0; }

}  // extern "C"
