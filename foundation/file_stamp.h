// A file's last-write time and size: what a cache of the file's content is checked against
// before each use, so that a rewritten file is read again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zel {

struct FileStamp {
    uint64_t lastWrite = 0;  // 100-ns units
    uint64_t size = 0;
    bool operator==(const FileStamp& other) const {
        return lastWrite == other.lastWrite && size == other.size;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// Nothing when the file cannot be found.
std::optional<FileStamp> ReadFileStamp(const std::wstring& path);

}  // namespace zel
