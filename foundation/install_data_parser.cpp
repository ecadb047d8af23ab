/*
 * Turns the bytes of an install data file into two tables. REGPATH lines of the "[Install]"
 * section map an id to a key path under the machine root. REGENTER lines give a named text or
 * number for an id, and each is kept only when one of its conditions holds for the platform in the
 * environment. Load cuts comments and empty lines, collects the section's values for each key,
 * splits each value into comma fields and fills the tables; each of its failure returns leaves
 * both tables empty. A lookup goes from key path to id through the path table, then from id and
 * name to the first matching value.
 */
#include "foundation/install_data_parser.h"

#include <cctype>

namespace zel {
namespace {

// Matched against a whole trimmed line without regard to ASCII case, so "[install]" also opens the
// section.
constexpr std::string_view kInstallSection = "[Install]";
// Searched case-sensitively and anywhere in the path field; only the text after it becomes the key
// path.
constexpr std::string_view kMachineRootPrefix = "HKEY_LOCAL_MACHINE\\";

// '\r' counts as blank, so lines of a file with CRLF endings lose their carriage return when
// trimmed.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// ASCII only: every byte outside 'a'..'z', including letters of other single-byte code pages, is
// kept as it is.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string ToUpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = UpperAscii(c);
    return upper;
}

// A quote is needed at both ends of at least two characters, so a lone '"' is not treated as
// quoted.
bool IsQuoted(std::string_view text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

std::string_view Unquote(std::string_view text) {
    return IsQuoted(text) ? text.substr(1, text.size() - 2) : text;
}

// The file as lines: comments cut, blanks and carriage returns trimmed, empty lines dropped.
std::vector<std::string_view> MeaningfulLines(std::string_view file) {
    std::vector<std::string_view> lines;
    while (!file.empty()) {
        const size_t end = file.find('\n');
        std::string_view line = file.substr(0, end);
        // The last line needs no '\n'; when none is found, the rest of the file is this line and
        // the loop ends.
        file = end == std::string_view::npos ? std::string_view() : file.substr(end + 1);
        // The first ';' ends the line even inside a quoted value, so a quoted text cannot contain
        // one.
        const size_t comment = line.find(';');
        if (comment != std::string_view::npos) line = line.substr(0, comment);
        line = Trim(line);
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

bool IsSectionLine(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// The values of every line "key=value" of the "Install" section, in file order. The section ends
// at the next section line.
std::vector<std::string_view> InstallSectionValues(const std::vector<std::string_view>& lines,
                                                   std::string_view key) {
    std::vector<std::string_view> values;
    size_t i = 0;
    while (i < lines.size() && !EqualsNoCase(lines[i], kInstallSection)) ++i;
    if (i == lines.size()) return values;
    // Any line that starts with '[' and ends with ']' ends the section, whatever its name.
    for (++i; i < lines.size() && !IsSectionLine(lines[i]); ++i) {
        const size_t equals = lines[i].find('=');
        // Lines without '=' are skipped rather than ending the section.
        if (equals == std::string_view::npos) continue;
        if (EqualsNoCase(Trim(lines[i].substr(0, equals)), key)) {
            // The views point into the file's bytes, so they are valid only while those bytes
            // live; Load uses them before it returns.
            values.push_back(Trim(lines[i].substr(equals + 1)));
        }
    }
    return values;
}

std::optional<int32_t> ParseNumber(std::string_view text) {
    bool negative = false;
    // Example: for "-0x10" the sign is taken, then the prefix, the digits give 16, and 0u - 16
    // casts to -16.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    unsigned base = 10;
    // The size check needs at least one digit after "0x"; "0x" alone stays base 10 and fails on
    // the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) {
            digit = static_cast<unsigned>(UpperAscii(c) - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * base + digit;  // wraps as a 32-bit number does
    }
    if (negative) value = 0u - value;
    // Example: "0xFFFFFFFF" builds 4294967295, which this cast returns as -1.
    return static_cast<int32_t>(value);
}

// DRIVERDIR or SYSTEMDIR followed by "+" and a quoted text: the folder and the text.
std::optional<std::string> FolderPlusText(std::string_view data, std::string_view upper,
                                          const InstallEnvironment& environment) {
    // DRIVERDIR is looked for first, so data naming both folders uses the driver folder.
    std::string_view word = "DRIVERDIR";
    const std::string* folder = &environment.driverDir;
    size_t at = upper.find(word);
    if (at == std::string_view::npos) {
        word = "SYSTEMDIR";
        folder = &environment.systemDir;
        at = upper.find(word);
    }
    // Example: for DRIVERDIR + "\res\a.dll" with driverDir "C:\Drv", the rest is + "\res\a.dll",
    // the quotes come off and the result is "C:\Drv\res\a.dll".
    std::string_view rest = Trim(data.substr(at + word.size()));
    if (rest.empty() || rest.front() != '+') return std::nullopt;
    rest = Trim(Unquote(Trim(rest.substr(1))));
    // No separator is added between folder and text, so the text must bring its own leading
    // backslash.
    return *folder + std::string(rest);
}

}  // namespace

// Only ASCII letters fold, and the lengths must match first, so "abc" and "ABC " differ.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    }
    return true;
}

// Splits at commas outside quotes and trims each field; a quoted field keeps its outer quotes for
// Unquote to remove. Example: 7, "a,b" ,12 gives 7, "a,b" and 12. An empty value gives one empty
// field, and a trailing comma adds an empty last field.
std::vector<std::string> SplitInstallFields(std::string_view value) {
    std::vector<std::string> fields;
    size_t i = 0;
    for (;;) {
        std::string field;
        while (i < value.size() && IsBlank(value[i])) ++i;
        if (i < value.size() && value[i] == '"') {
            // A quoted field runs to the closing quote; two quotes in a row stand for one.
            field.push_back('"');
            for (++i; i < value.size(); ++i) {
                if (value[i] == '"') {
                    if (i + 1 < value.size() && value[i + 1] == '"') {
                        field.push_back('"');
                        ++i;
                        continue;
                    }
                    field.push_back('"');
                    ++i;
                    break;
                }
                field.push_back(value[i]);
            }
        }
        while (i < value.size() && value[i] != ',') field.push_back(value[i++]);
        fields.emplace_back(Trim(field));
        if (i >= value.size()) break;
        ++i;  // the comma
    }
    return fields;
}

bool InstallConditionHolds(std::string_view word, const InstallPlatform& platform) {
    const std::string upper = ToUpperAscii(Trim(word));
    // Unknown words give false. Example with the default platform (NT family 6.1, 64-bit): WINNT,
    // WIN2000, WIN2KLATER and BUILD64 hold; WIN9X, WINNT40 and BUILD32 do not.
    if (upper == "ALL") return true;
    if (upper == "WIN9X") return !platform.ntFamily;
    if (upper == "WINNT") return platform.ntFamily;
    if (upper == "WINNT40") return platform.ntFamily && platform.major == 4;
    if (upper == "WIN2000") return platform.ntFamily && platform.major >= 5;
    if (upper == "WIN2KLATER") {
        return platform.ntFamily &&
               ((platform.major == 5 && platform.minor >= 1) || platform.major >= 6);
    }
    if (upper == "BUILD64") return platform.build64;
    if (upper == "BUILD32") return !platform.build64;
    return false;
}

// The two locks are taken one after the other and never held together.
void InstallDataTables::Clear() {
    {
        std::lock_guard<std::mutex> lock(m_pathLock);
        m_paths.clear();
    }
    std::lock_guard<std::mutex> lock(m_valueLock);
    m_values.clear();
}

void InstallDataTables::AppendValue(InstallValueEntry entry) {
    std::lock_guard<std::mutex> lock(m_valueLock);
    // Two lines in a row for the same value: the later one wins.
    if (!m_values.empty() && m_values.back().id == entry.id && m_values.back().name == entry.name) {
        m_values.pop_back();
    }
    m_values.push_back(std::move(entry));
}

bool InstallDataTables::Load(std::string_view fileBytes, const InstallEnvironment& environment) {
    // Cleared first so that a failed load keeps no rows of a file loaded earlier.
    Clear();
    if (fileBytes.empty()) return false;
    const std::vector<std::string_view> lines = MeaningfulLines(fileBytes);

    // Example: REGPATH=P1,"HKEY_LOCAL_MACHINE\Software\Drv" adds id P1 with key path Software\Drv.
    for (std::string_view value : InstallSectionValues(lines, "REGPATH")) {
        const std::vector<std::string> fields = SplitInstallFields(value);
        if (fields.size() < 2) continue;
        const std::string_view path = Unquote(fields[1]);
        const size_t prefix = path.find(kMachineRootPrefix);
        if (fields[0].empty() || prefix == std::string_view::npos) continue;
        std::string keyPath(path.substr(prefix + kMachineRootPrefix.size()));
        if (keyPath.empty()) continue;
        std::lock_guard<std::mutex> lock(m_pathLock);
        m_paths.push_back({fields[0], std::move(keyPath)});
    }
    // The load fails without any path row, and also without a driver folder, even when no value
    // uses DRIVERDIR.
    if (Paths().empty() || environment.driverDir.empty()) {
        Clear();
        return false;
    }

    for (std::string_view value : InstallSectionValues(lines, "REGENTER")) {
        const std::vector<std::string> fields = SplitInstallFields(value);
        if (fields.size() < 3) continue;
        InstallValueEntry entry;
        entry.id = fields[0];
        entry.name = std::string(Trim(Unquote(fields[1])));
        if (entry.id.empty() || entry.name.empty()) continue;

        const std::string_view data = fields[2];
        const std::string upper = ToUpperAscii(data);
        // The folder words are found anywhere and in any case; such data, or quoted data, becomes
        // text, and anything else must parse as a number or the line is dropped.
        const bool namesFolder = upper.find("DRIVERDIR") != std::string::npos ||
                                 upper.find("SYSTEMDIR") != std::string::npos;
        if (namesFolder || IsQuoted(data)) {
            entry.kind = InstallValueKind::Text;
            // The word alone gives the bare folder; with other text around it, the data must have
            // the form folder + quoted text.
            if (upper == "DRIVERDIR") {
                entry.text = environment.driverDir;
            } else if (upper == "SYSTEMDIR") {
                entry.text = environment.systemDir;
            } else if (namesFolder) {
                std::optional<std::string> text = FolderPlusText(data, upper, environment);
                if (!text) continue;
                entry.text = std::move(*text);
            } else {
                entry.text = std::string(Unquote(data));
            }
            // An empty text is dropped, so an empty quoted string never becomes a value.
            if (entry.text.empty()) continue;
        } else {
            const std::optional<int32_t> number = ParseNumber(data);
            if (!number) continue;
            entry.kind = InstallValueKind::Number;
            entry.number = *number;
        }

        // Fields after the third are conditions joined by OR, and a line with none applies.
        // Example: 1,Size,5,WIN9X,BUILD64 is kept on a 64-bit NT system.
        bool applies = fields.size() == 3;
        for (size_t i = 3; i < fields.size() && !applies; ++i) {
            applies = InstallConditionHolds(fields[i], environment.platform);
        }
        if (applies) AppendValue(std::move(entry));
    }
    if (Values().empty()) {
        Clear();
        return false;
    }
    return true;
}

// Key path and name compare without case; the path lock is released before the value lock is
// taken.
std::optional<InstallValueEntry> InstallDataTables::FindEntry(std::string_view keyPath,
                                                              std::string_view valueName) const {
    std::string id;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(m_pathLock);
        for (const InstallPathEntry& path : m_paths) {
            // The first path row with a matching key path decides the id; later rows with the same
            // key path are never reached.
            if (EqualsNoCase(path.keyPath, keyPath)) {
                id = path.id;
                found = true;
                break;
            }
        }
    }
    if (!found) return std::nullopt;
    std::lock_guard<std::mutex> lock(m_valueLock);
    for (const InstallValueEntry& value : m_values) {
        if (EqualsNoCase(value.id, id) && EqualsNoCase(value.name, valueName)) return value;
    }
    return std::nullopt;
}

std::optional<std::string> InstallDataTables::FindText(std::string_view keyPath,
                                                       std::string_view valueName) const {
    const std::optional<InstallValueEntry> entry = FindEntry(keyPath, valueName);
    // A value stored as a number gives no text here, just as FindNumber gives no number for a
    // text.
    if (!entry || entry->kind != InstallValueKind::Text) return std::nullopt;
    return entry->text;
}

std::optional<int32_t> InstallDataTables::FindNumber(std::string_view keyPath,
                                                     std::string_view valueName) const {
    const std::optional<InstallValueEntry> entry = FindEntry(keyPath, valueName);
    if (!entry || entry->kind != InstallValueKind::Number) return std::nullopt;
    return entry->number;
}

// Returns a copy taken under the lock, so the caller reads it without holding the lock.
std::vector<InstallPathEntry> InstallDataTables::Paths() const {
    std::lock_guard<std::mutex> lock(m_pathLock);
    return m_paths;
}

std::vector<InstallValueEntry> InstallDataTables::Values() const {
    std::lock_guard<std::mutex> lock(m_valueLock);
    return m_values;
}

}  // namespace zel
