#include "kit/hostprogram/host_options.h"

#include "foundation/text_compare.h"

namespace zelkit {
namespace {

constexpr size_t kMaxValue = 259;

bool EndsName(wchar_t c) {
    return (c >= L'0' && c <= L'9') || c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' ||
           c == L'"' || c == L'/';
}

}  // namespace

std::vector<HostOption> ParseHostOptions(const std::wstring& text) {
    std::vector<HostOption> options;
    const size_t n = text.size();
    bool quoted = false;
    size_t at = 0;
    while (at < n) {
        const wchar_t c = text[at];
        if (c == L'"') {
            quoted = !quoted;
            ++at;
            continue;
        }
        if (c != L'/' || quoted) {
            ++at;
            continue;
        }
        HostOption option;
        const size_t nameStart = ++at;
        while (at < n && !EndsName(text[at])) ++at;
        option.name = text.substr(nameStart, at - nameStart);

        if (at < n && text[at] >= L'0' && text[at] <= L'9') {
            // The length form: digits up to the opening quote.
            size_t length = 0;
            bool tooLong = false;
            while (at < n && text[at] != L'"' && text[at] != L'\n' && text[at] != L'/') {
                if (text[at] >= L'0' && text[at] <= L'9') {
                    length = length * 10 + static_cast<size_t>(text[at] - L'0');
                    if (length > kMaxValue) tooLong = true;
                }
                ++at;
            }
            if (at >= n || text[at] != L'"' || tooLong) break;
            ++at;
            option.flag = false;
            if (length <= n - at) {
                option.value = text.substr(at, length);
                at += length;
                if (at < n && text[at] == L'"') ++at;  // the closing quote
            } else {
                at = n;
            }
            options.push_back(option);
            continue;
        }
        size_t look = at;
        while (look < n && (text[look] == L' ' || text[look] == L'\t')) ++look;
        if (look < n && text[look] == L'"') {
            const size_t valueStart = look + 1;
            size_t close = text.find(L'"', valueStart);
            if (close == std::wstring::npos) close = n;
            if (close - valueStart > kMaxValue) break;
            option.flag = false;
            option.value = text.substr(valueStart, close - valueStart);
            at = close < n ? close + 1 : n;
        }
        options.push_back(option);
    }
    return options;
}

const HostOption* FindHostOption(const std::vector<HostOption>& options, const wchar_t* name) {
    const HostOption* found = nullptr;
    for (const HostOption& option : options) {
        if (zel::SameTextIgnoringCase(option.name, name)) found = &option;
    }
    return found;
}

}  // namespace zelkit
