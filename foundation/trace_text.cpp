#include "foundation/trace_text.h"

#include <cwchar>

namespace zel {

std::wstring FormatTracePrefix(uint32_t processId, uint32_t threadId, uint32_t tickCount,
                               uint32_t depth) {
    wchar_t prefix[64];
    std::swprintf(prefix, sizeof(prefix) / sizeof(prefix[0]), L"%04X;%04X;%5u:%02u.%03u; ",
                  static_cast<unsigned>(processId), static_cast<unsigned>(threadId),
                  static_cast<unsigned>(tickCount / 60000u),
                  static_cast<unsigned>(tickCount / 1000u % 60u),
                  static_cast<unsigned>(tickCount % 1000u));
    std::wstring line(prefix);
    line.append(static_cast<size_t>(depth) * 2u, L' ');
    return line;
}

std::wstring FormatTraceDump(const void* bytes, int count, const wchar_t* label) {
    if (bytes == nullptr || count <= 0 || label == nullptr || label[0] == L'\0') {
        return std::wstring();
    }
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::wstring text(label);
    text.reserve(text.size() + static_cast<size_t>(count) * 3u);
    for (int i = 0; i < count; ++i) {
        if (i != 0) text.push_back(L' ');
        text.push_back(kDigits[data[i] >> 4]);
        text.push_back(kDigits[data[i] & 0x0F]);
    }
    text.push_back(L'\n');
    return text;
}

}  // namespace zel
