/*
 * Every message box goes through CurrentMessageBoxes, which returns the object installed by
 * SetMessageBoxesForTests, or else the one that calls MessageBoxW.
 */
#include "foundation/message_boxes.h"

#include <atomic>

namespace zel {
namespace {

class WindowsMessageBoxes : public MessageBoxes {
  public:
    int Show(HWND owner, const std::wstring& text, const std::wstring& caption,
             UINT type) override {
        return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
    }
};

WindowsMessageBoxes g_windows;
std::atomic<MessageBoxes*> g_standIn{nullptr};

}  // namespace

MessageBoxes& CurrentMessageBoxes() {
    // The atomic is loaded once, so the null test and the returned reference use the same pointer
    // even while a test swaps it.
    MessageBoxes* standIn = g_standIn;
    return standIn != nullptr ? *standIn : g_windows;
}

void SetMessageBoxesForTests(MessageBoxes* standIn) { g_standIn = standIn; }

}  // namespace zel
