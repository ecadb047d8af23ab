/*
 * Reads the slash options of a command line or of a parameter file into a CommandLineInfo.
 * OptionScanner walks the text once. Between options it toggles a quoted state at each double
 * quote, so a slash inside quotes starts no option, and Option reads a name, an optional decimal
 * length and a quoted value. ReadCommandLine reads the command line and then, into the same info,
 * the parameter file its "FU" names, so the file's options are applied last.
 */
#include "foundation/command_line_parser.h"

#include <cstdint>

#include "foundation/text_compare.h"

namespace zel {
namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool EndsName(wchar_t c) {
    // A name also stops at a digit, so "/P12" is name "P" with length 12.
    return IsDigit(c) || c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'"' ||
           c == L'/';
}

// Walks the text option by option.
class OptionScanner {
  public:
    explicit OptionScanner(std::wstring_view text) : text_(text) {}

    // The next option; nothing at the end of the text or when an option ends the reading.
    std::optional<CommandLineOption> Next() {
        const size_t n = text_.size();
        // Once ended_ is set, every later call returns nothing, even with text left.
        while (!ended_ && at_ < n) {
            const wchar_t c = text_[at_++];
            if (c == L'"') {
                quoted_ = !quoted_;
            } else if (c == L'/' && !quoted_) {
                return Option();
            }
        }
        ended_ = true;
        return std::nullopt;
    }

  private:
    // The option whose "/" was just passed.
    std::optional<CommandLineOption> Option() {
        const size_t n = text_.size();
        CommandLineOption option;
        const size_t nameStart = at_;
        while (at_ < n && !EndsName(text_[at_])) ++at_;
        option.name = std::wstring(text_.substr(nameStart, at_ - nameStart));

        // The length: the digits before the opening quote (or LF or "/"), other characters skipped.
        bool hasLength = false;
        bool lengthTooLong = false;
        size_t length = 0;
        // Digits anywhere before the opening quote make up the length. A line feed or a slash ends
        // the search with no value.
        while (at_ < n && text_[at_] != L'"' && text_[at_] != L'\n' && text_[at_] != L'/') {
            if (IsDigit(text_[at_])) {
                hasLength = true;
                length = length * 10 + static_cast<size_t>(text_[at_] - L'0');
                if (length > kMaxOptionValue) {
                    lengthTooLong = true;
                    length = kMaxOptionValue + 1;  // stays small however many digits follow
                }
            }
            ++at_;
        }
        const bool opened = at_ < n && text_[at_] == L'"';
        // A length without an opening quote, or one above kMaxOptionValue, ends the whole reading
        // rather than skipping this option.
        if (hasLength && (lengthTooLong || !opened)) return End();
        // The name alone is returned. at_ rests on the line feed, slash or end, so Next sees a
        // following slash.
        if (!opened) return option;  // a flag
        ++at_;
        option.flag = false;
        if (hasLength) {
            // "/P5\"hello\"" gives "hello", and the closing quote is passed. A length beyond the
            // rest of the text gives an empty value and stops at the end of the text.
            if (length > n - at_) {
                at_ = n;  // past the end: an empty value
                return option;
            }
            option.value = std::wstring(text_.substr(at_, length));
            at_ += length;
            if (at_ < n && text_[at_] == L'"') ++at_;  // the closing quote
            return option;
        }
        // Without a length, the value runs to the next quote, or to the end of the text when no
        // quote closes it.
        size_t close = text_.find(L'"', at_);
        if (close == std::wstring_view::npos) close = n;
        if (close - at_ > kMaxOptionValue) return End();
        option.value = std::wstring(text_.substr(at_, close - at_));
        at_ = close < n ? close + 1 : n;
        return option;
    }

    std::optional<CommandLineOption> End() {
        ended_ = true;
        return std::nullopt;
    }

    std::wstring_view text_;
    size_t at_ = 0;
    bool quoted_ = false;
    bool ended_ = false;
};

// The leading decimal digits of a value; 0 when there are none or they do not fit.
unsigned long long DecimalHandle(const std::wstring& value) {
    unsigned long long number = 0;
    for (wchar_t c : value) {
        if (!IsDigit(c)) break;
        const auto digit = static_cast<unsigned long long>(c - L'0');
        // Checks before multiplying that number*10+digit stays within 64 bits. "123abc" gives 123;
        // too many digits give 0.
        if (number > (UINT64_MAX - digit) / 10) return 0;
        number = number * 10 + digit;
    }
    return number;
}

void ReadInto(std::wstring_view text, CommandLineInfo* info) {
    OptionScanner scanner(text);
    while (const std::optional<CommandLineOption> option = scanner.Next()) {
        StoreCommandLineOption(*option, info);
    }
}

}  // namespace

std::vector<CommandLineOption> ReadCommandLineOptions(std::wstring_view text) {
    std::vector<CommandLineOption> options;
    OptionScanner scanner(text);
    while (std::optional<CommandLineOption> option = scanner.Next()) {
        options.push_back(std::move(*option));
    }
    return options;
}

std::optional<CommandLineOption> GetCommandLineOption(std::wstring_view text, size_t index) {
    OptionScanner scanner(text);
    for (size_t i = 0;; ++i) {
        std::optional<CommandLineOption> option = scanner.Next();
        // Index 0 is the first option. The result is nothing when the reading ends before the
        // index is reached.
        if (!option || i == index) return option;
    }
}

bool StoreCommandLineOption(const CommandLineOption& option, CommandLineInfo* info) {
    // Names match ignoring case. A repeated option overwrites the earlier value, so the last one
    // wins.
    const struct {
        const wchar_t* name;
        std::wstring CommandLineInfo::*field;
    } texts[] = {
        {L"P", &CommandLineInfo::printer}, {L"D", &CommandLineInfo::driver},
        {L"O", &CommandLineInfo::port},    {L"M", &CommandLineInfo::model},
        {L"J", &CommandLineInfo::j},       {L"KVM", &CommandLineInfo::kvm},
        {L"T", &CommandLineInfo::t},       {L"L", &CommandLineInfo::l},
        {L"N", &CommandLineInfo::n},       {L"IC", &CommandLineInfo::ic},
        {L"CN", &CommandLineInfo::cn},     {L"TC", &CommandLineInfo::tc},
        {L"X", &CommandLineInfo::x},       {L"PS", &CommandLineInfo::ps},
        {L"RP", &CommandLineInfo::rp},     {L"FU", &CommandLineInfo::parameterFile},
    };
    const struct {
        const wchar_t* name;
        bool CommandLineInfo::*field;
    } flags[] = {
        {L"S", &CommandLineInfo::s},       {L"U", &CommandLineInfo::u},
        {L"C", &CommandLineInfo::c},       {L"E", &CommandLineInfo::e},
        {L"R", &CommandLineInfo::r},       {L"I", &CommandLineInfo::i},
        {L"SPL", &CommandLineInfo::spl},   {L"DP", &CommandLineInfo::dp},
        {L"A", &CommandLineInfo::a},       {L"ASMRT", &CommandLineInfo::asmrt},
        {L"PPOP", &CommandLineInfo::ppop}, {L"BSR", &CommandLineInfo::bsr},
        {L"TD", &CommandLineInfo::td},
    };
    for (const auto& text : texts) {
        if (SameTextIgnoringCase(option.name, text.name)) {
            info->*text.field = option.value;
            return true;
        }
    }
    for (const auto& flag : flags) {
        if (SameTextIgnoringCase(option.name, flag.name)) {
            // A flag is set whatever value it carried.
            info->*flag.field = true;
            return true;
        }
    }
    if (SameTextIgnoringCase(option.name, L"HWND")) {
        info->hwnd = DecimalHandle(option.value);
        return true;
    }
    if (SameTextIgnoringCase(option.name, L"EF")) {
        info->efGiven = true;
        // Any other value, or none, gives kIconFromNone, while efGiven still becomes true.
        info->iconFrom = SameTextIgnoringCase(option.value, L"HKCU")   ? kIconFromUserRunKey
                         : SameTextIgnoringCase(option.value, L"HKLM") ? kIconFromMachineRunKey
                                                                       : kIconFromNone;
        return true;
    }
    // An unknown name returns false and changes nothing.
    return false;
}

CommandLineInfo ParseCommandLine(std::wstring_view text) {
    CommandLineInfo info;
    ReadInto(text, &info);
    return info;
}

std::wstring ParameterFileText(std::string_view bytes) {
    std::wstring text;
    // Each pair of bytes forms one little-endian UTF-16 unit, up to the first zero unit; an odd
    // last byte is dropped. Bytes 'A',0,'B',0,0,0 give "AB".
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const auto unit = static_cast<wchar_t>(static_cast<unsigned char>(bytes[at]) |
                                               static_cast<unsigned char>(bytes[at + 1]) << 8);
        if (unit == L'\0') break;
        text.push_back(unit);
    }
    return text;
}

CommandLineReading ReadCommandLine(std::wstring_view commandLine,
                                   const ParameterFileReader& readFile) {
    CommandLineReading reading;
    ReadInto(commandLine, &reading.info);
    const std::wstring file = reading.info.parameterFile;
    if (file.empty()) return reading;
    const std::optional<std::string> bytes = readFile(file);
    // When the file cannot be read, parameterFileRead stays false and info holds only the command
    // line's options.
    if (!bytes) return reading;
    reading.parameterFileRead = true;
    // One level only: a "FU" of the file is noted, not followed.
    reading.info.parameterFile.clear();
    ReadInto(ParameterFileText(*bytes), &reading.info);
    // The file's own "FU" is kept in nestedParameterFile, and info goes back to naming the file
    // that was read.
    reading.nestedParameterFile = reading.info.parameterFile;
    reading.info.parameterFile = file;
    return reading;
}

}  // namespace zel
