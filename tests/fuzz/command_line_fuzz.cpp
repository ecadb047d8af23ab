// Fuzz target: any bytes as a parameter file's UTF-16 text, read as a command line. The options
// by index match the options in order, no value exceeds its limit, the option lines written from
// the fields read back equal, and a file naming a parameter file is read once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/command_line_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring text = zel::ParameterFileText(bytes);

    const std::vector<zel::CommandLineOption> options = zel::ReadCommandLineOptions(text);
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i].value.size() > zel::kMaxOptionValue) __builtin_trap();
        if (i < 8) {
            const std::optional<zel::CommandLineOption> byIndex =
                zel::GetCommandLineOption(text, i);
            if (!byIndex || byIndex->name != options[i].name ||
                byIndex->value != options[i].value || byIndex->flag != options[i].flag) {
                __builtin_trap();
            }
        }
    }
    if (options.size() < 8 && zel::GetCommandLineOption(text, options.size())) __builtin_trap();

    const zel::CommandLineInfo info = zel::ParseCommandLine(text);
    if (const std::optional<std::wstring> lines = zel::FormatOptionLines(info)) {
        if (!zel::SameOptionLines(zel::ParseCommandLine(*lines), info)) __builtin_trap();
    }

    int reads = 0;
    const zel::CommandLineReading reading =
        zel::ReadCommandLine(L"/FU \"f\"", [&](const std::wstring&) -> std::optional<std::string> {
            ++reads;
            return bytes;
        });
    if (reads != 1 || !reading.parameterFileRead || reading.info.parameterFile != L"f") {
        __builtin_trap();
    }
    return 0;
}
