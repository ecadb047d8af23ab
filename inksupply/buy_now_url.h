// The shop page with the printer's ink status: asked first unless the model says not to, then
// opened through the shell.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

struct BuyNowSource {
    HMODULE resources = nullptr;  // strings 31080, 31085, 31090
    std::wstring driverName;
    std::wstring dataFile;  // the model's "BuyInkMsgDlg"
    std::wstring modelId;
};

// "INK_OrderURL" after string 31085 (when set), with the query appended. True when it was
// handed to the shell.
bool OpenBuyNowURL(HWND owner, const BuyNowSource& source, const std::wstring& query);

}  // namespace zel
