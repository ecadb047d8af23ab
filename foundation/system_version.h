// The running system's version, as the install data's conditions and the library choice see it.
#pragma once

#include "foundation/install_data_parser.h"

namespace zel {

// From GetVersionEx; the NT family at 6.1 when the version cannot be read.
InstallPlatform RunningPlatform();

// A version for tests to run under; nullptr goes back to the system's. Not thread-safe: set it
// before the code under test runs.
void SetRunningPlatformForTests(const InstallPlatform* platform);

}  // namespace zel
