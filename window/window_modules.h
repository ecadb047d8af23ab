// The libraries the status window takes its resources from: the driver's resource library
// (texts, dialogs, sounds) and, when the model names one, its bitmap library, whose pictures and
// icons win over the resource library's.
#pragma once

#include <windows.h>

namespace zel {

struct WindowModules {
    HINSTANCE resources = nullptr;
    HINSTANCE bitmaps = nullptr;  // null when the model has none

    // Where a picture or icon is looked for first.
    HINSTANCE PictureModule() const { return bitmaps != nullptr ? bitmaps : resources; }
};

}  // namespace zel
