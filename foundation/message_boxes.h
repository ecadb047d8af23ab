// Message boxes: a box waits for a person, so tests put a stand-in here that records what would
// be shown and answers as it was told.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // The box as MessageBoxW shows it (the type is used as given); the button pressed (IDOK,
    // IDYES, ...) or 0 when no box could be shown.
    virtual int Show(HWND owner, const std::wstring& text, const std::wstring& caption,
                     UINT type) = 0;
};

// Windows' message boxes, or the stand-in a test installed.
MessageBoxes& CurrentMessageBoxes();
// nullptr goes back to Windows. The stand-in must outlive its use.
void SetMessageBoxesForTests(MessageBoxes* standIn);

}  // namespace zel
