/*
 * Reads zelquery's arguments in one pass, recording which flags and values appeared. It then picks
 * one mode by a fixed precedence and checks that the other arguments fit that mode. A repeated
 * flag, an unknown dash argument, a second printer name or a combination that fits no mode yields
 * no options, so the caller can show UsageText.
 */
#include "tools/zelquery/command_options.h"

#include <cstdlib>

namespace zelquery {

std::optional<CommandOptions> ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandOptions options;
    bool watch = false;
    bool list = false;
    bool links = false;
    bool cartridges = false;
    bool secondsGiven = false;
    bool printerGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--json") {
            if (options.json) return std::nullopt;
            options.json = true;
        } else if (argument == "--watch") {
            if (watch) return std::nullopt;
            watch = true;
        } else if (argument == "--list") {
            if (list) return std::nullopt;
            list = true;
        } else if (argument == "--links") {
            if (links) return std::nullopt;
            links = true;
        } else if (argument == "--cartridges") {
            if (cartridges) return std::nullopt;
            cartridges = true;
        } else if (argument == "--seconds") {
            // --seconds needs a following value, which the loop then skips; like every flag it may
            // appear only once.
            if (secondsGiven || i + 1 == arguments.size()) return std::nullopt;
            const std::string& value = arguments[++i];
            char* end = nullptr;
            const long seconds = std::strtol(value.c_str(), &end, 10);
            // strtol leaves end at the first unread character, so "10s" fails on *end and "" fails
            // on empty(). Values outside long's range come back clamped, so they fail the 365-day
            // bound (31536000 seconds), as do 0 and negatives.
            if (value.empty() || *end != '\0' || seconds <= 0 || seconds > 86400 * 365) {
                return std::nullopt;
            }
            options.seconds = static_cast<int>(seconds);
            secondsGiven = true;
        } else if (!argument.empty() && argument[0] == '-') {
            return std::nullopt;
        } else {
            if (printerGiven || argument.empty()) return std::nullopt;
            options.printer = argument;
            printerGiven = true;
        }
    }
    // Modes are tried as cartridges, links, list, then query or watch. "--cartridges --links P"
    // fails instead of picking one, and --json goes with every mode.
    if (cartridges) {
        if (links || list || watch || secondsGiven || !printerGiven) return std::nullopt;
        options.mode = Mode::kCartridges;
        return options;
    }
    if (links) {
        if (list || watch || secondsGiven || !printerGiven) return std::nullopt;
        options.mode = Mode::kLinks;
        return options;
    }
    if (list) {
        if (watch || secondsGiven || printerGiven) return std::nullopt;
        options.mode = Mode::kList;
        return options;
    }
    // --seconds only goes with --watch. "P --seconds 5" fails, while "--watch P --seconds 60"
    // gives kWatch for 60 seconds; without --seconds the value stays 0.
    if (!printerGiven || (secondsGiven && !watch)) return std::nullopt;
    options.mode = watch ? Mode::kWatch : Mode::kQueryOnce;
    return options;
}

std::string UsageText() {
    return "usage: zelquery [--json] PRINTER\n"
           "       zelquery --watch [--json] PRINTER [--seconds N]\n"
           "       zelquery --list [--json]\n"
           "       zelquery --links [--json] PRINTER\n"
           "       zelquery --cartridges [--json] PRINTER\n";
}

}  // namespace zelquery
