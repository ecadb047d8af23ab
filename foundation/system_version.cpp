/*
 * Reports the running system's version for the install conditions: RunningPlatform reads it from
 * GetVersionExW, unless a test has set an override with SetRunningPlatformForTests, which it then
 * returns unchanged.
 */
#include "foundation/system_version.h"

#include <windows.h>

namespace zel {
namespace {

bool g_overridden = false;
InstallPlatform g_override;

}  // namespace

void SetRunningPlatformForTests(const InstallPlatform* platform) {
    g_overridden = platform != nullptr;
    if (platform != nullptr) g_override = *platform;
}

InstallPlatform RunningPlatform() {
    if (g_overridden) return g_override;
    InstallPlatform platform;
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // When GetVersionExW fails, the fields keep InstallPlatform's default values.
    if (GetVersionExW(&info)) {
#pragma GCC diagnostic pop
        platform.ntFamily = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
        platform.major = info.dwMajorVersion;
        platform.minor = info.dwMinorVersion;
    }
    // Pointer size of this build, fixed at compile time, not the bitness of the system.
    platform.build64 = sizeof(void*) == 8;
    return platform;
}

}  // namespace zel
