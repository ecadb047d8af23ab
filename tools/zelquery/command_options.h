// zelquery's command line. Portable.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelquery {

enum class Mode { kQueryOnce, kWatch, kList, kLinks, kCartridges };

struct CommandOptions {
    Mode mode = Mode::kQueryOnce;
    bool json = false;
    std::string printer;  // empty for kList
    int seconds = 0;      // kWatch: 0 runs until Ctrl+C
};

// The options of the arguments after the program name; nothing for a command line that does not
// fit one of the forms of UsageText.
std::optional<CommandOptions> ParseCommandLine(const std::vector<std::string>& arguments);

std::string UsageText();

}  // namespace zelquery
