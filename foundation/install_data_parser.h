// Parser of a driver's install data file: the "Install" section's REGPATH and REGENTER lines,
// filtered by the running system. Portable: no Windows headers, single-byte text throughout.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

// What the REGENTER conditions are judged against.
struct InstallPlatform {
    bool ntFamily = true;
    unsigned major = 6;
    unsigned minor = 1;
    bool build64 = sizeof(void*) == 8;
};

// What DRIVERDIR, SYSTEMDIR and the conditions stand for while one file is loaded.
struct InstallEnvironment {
    std::string driverDir;  // folder of the driver's main file, no trailing backslash
    std::string systemDir;
    InstallPlatform platform;
};

enum class InstallValueKind { Text, Number };

struct InstallPathEntry {
    std::string id;
    std::string keyPath;  // the part after "HKEY_LOCAL_MACHINE\"
};

struct InstallValueEntry {
    std::string id;
    std::string name;
    InstallValueKind kind = InstallValueKind::Text;
    std::string text;
    int32_t number = 0;
};

// The parsed content of one install data file: a path table and a value table, each in file
// order and each guarded by its own lock.
class InstallDataTables {
  public:
    // Parses the whole file. False when the load fails; both tables are then empty.
    bool Load(std::string_view fileBytes, const InstallEnvironment& environment);
    void Clear();

    // The text (or number) of a value under a key path; nothing when the first entry with that
    // id and name is of the other kind or there is no such entry.
    std::optional<std::string> FindText(std::string_view keyPath, std::string_view valueName) const;
    std::optional<int32_t> FindNumber(std::string_view keyPath, std::string_view valueName) const;

    std::vector<InstallPathEntry> Paths() const;
    std::vector<InstallValueEntry> Values() const;

  private:
    std::optional<InstallValueEntry> FindEntry(std::string_view keyPath,
                                               std::string_view valueName) const;
    void AppendValue(InstallValueEntry entry);

    mutable std::mutex m_pathLock;
    mutable std::mutex m_valueLock;
    std::vector<InstallPathEntry> m_paths;
    std::vector<InstallValueEntry> m_values;
};

// Building blocks, exposed for tests.
std::vector<std::string> SplitInstallFields(std::string_view value);
bool InstallConditionHolds(std::string_view word, const InstallPlatform& platform);
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace zel
