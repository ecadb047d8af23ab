// Messages by which a status thread reports to its window; each carries the result as its first
// parameter and 0 as its second.
#pragma once

#include <windows.h>

namespace zel {

constexpr UINT WM_RESULT_BDDEVICEID = 0x428;   // a failed model or communication check
constexpr UINT WM_RESULT_BDSTCHANNEL = 0x429;  // no status channel could be opened
constexpr UINT WM_RESULT_BDSTATUS = 0x42A;     // the result of a status read

}  // namespace zel
