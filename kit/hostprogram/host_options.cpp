/*
 * Reads the host's options with the shared command-line parser and looks them up by name.
 */
#include "kit/hostprogram/host_options.h"

#include "foundation/text_compare.h"

namespace zelkit {

std::vector<HostOption> ParseHostOptions(const std::wstring& text) {
    return zel::ReadCommandLineOptions(text);
}

const HostOption* FindHostOption(const std::vector<HostOption>& options, const wchar_t* name) {
    const HostOption* found = nullptr;
    for (const HostOption& option : options) {
        // Scanning goes on after a match, so the last option of that name wins.
        if (zel::SameTextIgnoringCase(option.name, name)) found = &option;
    }
    return found;
}

}  // namespace zelkit
