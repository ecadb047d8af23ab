// Pictures of windows for reviewers: a window drawn into memory and saved as a PNG file, so that
// the status window's layouts can be looked at without running them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zeltest {

// The window (frame and caption included) as top-down rows of 0x00RRGGBB pixels, copied from the
// screen: the window must be shown, drawn and on top. Empty on failure.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};
WindowPicture CaptureWindow(HWND window);

// A PNG file (8-bit RGB, no compression, so no zlib is needed). False when it cannot be written.
bool WritePng(const std::wstring& path, const WindowPicture& picture);

// The folder "screenshots" beside the folder of the test programs (the build folder), created
// when missing, with a trailing backslash.
std::wstring ScreenshotFolder();

}  // namespace zeltest
