/*
 * Opens the ink purchase address for a printer. The address is a resource prefix, the driver's
 * order URL and an optional query. The user is asked to confirm first unless the model's data file
 * turns that question off.
 */
#include "inksupply/buy_now_url.h"

#include "foundation/message_boxes.h"
#include "foundation/program_start.h"
#include "foundation/shell_actions.h"
#include "foundation/trace.h"
#include "inksupply/ink_order_settings.h"

namespace zel {
namespace {

std::wstring LoadText(HMODULE module, UINT id) {
    if (module == nullptr) return std::wstring();
    const wchar_t* text = nullptr;
    // With a buffer length of 0, LoadStringW returns a pointer to the resource text itself, which
    // need not end in a zero, so the returned length bounds the copy.
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text != nullptr ? std::wstring(text, static_cast<size_t>(length))
                                         : std::wstring();
}

}  // namespace

bool OpenBuyNowURL(HWND owner, const BuyNowSource& source, const std::wstring& query) {
    TraceScope scope(L"OpenBuyNowURL");
    const std::wstring url = GetNewInkOrderURL(L"INK_OrderURL", source.driverName);
    // Without a data file the user is always asked; otherwise the model's "BuyInkMsgDlg" decides,
    // default 1, and any other value skips the question.
    const UINT ask = source.dataFile.empty()
                         ? 1
                         : GetPrivateProfileIntW(source.modelId.c_str(), L"BuyInkMsgDlg", 1,
                                                 source.dataFile.c_str());
    if (ask == 1) {
        std::wstring caption = LoadText(source.resources, 31090);
        if (caption.empty()) caption = L"Online Ink Purchase Utility";
        const std::wstring text = LoadText(source.resources, 31080);
        const int answer = CurrentMessageBoxes().Show(
            owner, text, caption,
            MessageBoxTypeFor(text, caption, MB_OKCANCEL | MB_ICONINFORMATION));
        // Cancel or closing the box returns false without opening anything.
        if (answer != IDOK) return false;
    }
    std::wstring address = LoadText(source.resources, 31085) + url;
    if (!query.empty()) address += query;
    TraceWrite(scope, L"Open : %ls\n", address.c_str());
    // Only a result above 32 counts as opened.
    return CurrentShellActions().OpenAddress(owner, address) > 32;
}

}  // namespace zel
