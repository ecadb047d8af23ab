// The status window's four layouts, shared by the controller, its views and its decisions.
#pragma once

namespace zel {

constexpr int ZEL_DLGTYPE_POPUP = 1;         // message with action buttons
constexpr int ZEL_DLGTYPE_DETAIL = 2;        // full detail
constexpr int ZEL_DLGTYPE_PROGRESS = 3;      // progress meter, on top without activation
constexpr int ZEL_DLGTYPE_HIDEPROGRESS = 4;  // progress meter running hidden

}  // namespace zel
