// The RC code and the LOGO result of a decoded status, with their presence. Portable.
#pragma once

#include <cstdint>

#include "cartridge/logo_flags.h"
#include "status/status_record.h"

namespace zel {

inline StatusCodeField RcCodeOf(const StatusRecord& record) {
    return {record.HasField0E, static_cast<uint32_t>(record.Field0E)};
}

inline StatusCodeField LogoResultOf(const StatusRecord& record) {
    return {record.HasField24, static_cast<uint32_t>(record.Field24)};
}

}  // namespace zel
