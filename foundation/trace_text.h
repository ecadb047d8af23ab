// Text of trace lines, kept apart from file access so that it builds and is tested anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zel {

// "%04X;%04X;%5u:%02u.%03u; " for the process, the thread and the tick count, then two spaces
// for each open scope.
std::wstring FormatTracePrefix(uint32_t processId, uint32_t threadId, uint32_t tickCount,
                               uint32_t depth);

// The label, then each byte as two upper-case hex digits separated by one space, then "\n".
// Empty when there is nothing to dump or no label.
std::wstring FormatTraceDump(const void* bytes, int count, const wchar_t* label);

}  // namespace zel
