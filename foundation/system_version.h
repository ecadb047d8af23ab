// The running system's version, as the install data's conditions and the library choice see it.
#pragma once

#include "foundation/install_data_parser.h"

namespace zel {

// From GetVersionEx; the NT family at 6.1 when the version cannot be read.
InstallPlatform RunningPlatform();

}  // namespace zel
