// Text of trace lines, kept apart from file access so that it builds and is tested anywhere.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zel {

// "%04X;%04X;%5u:%02u.%03u; " for the process, the thread and the tick count, then two spaces
// for each open scope.
std::wstring FormatTracePrefix(uint32_t processId, uint32_t threadId, uint32_t tickCount,
                               uint32_t depth);

// Text from outside (a reply, a registry value, a name) made fit for one trace line: CR and LF
// become "\r" and "\n", other control characters "\xNN", the line and paragraph separators
// "\u2028" and "\u2029".
std::wstring EscapeTraceText(const std::wstring& text);

// The format expanded with its arguments, as the C runtime's wide printf does (%d %i %u %o %x
// %X %c %s %p %e %f %g %a with flags, width, precision and the length modifiers hh h l ll L w
// I I32 I64 z j t; %s and %ls are wide strings, %hs and %S narrow ones, read as Latin-1), except
// that characters and strings from the arguments are escaped as by EscapeTraceText. The format's
// own "\n" stay line ends; its other control characters are escaped too. %n writes nothing.
std::wstring FormatTraceMessage(const wchar_t* format, va_list args);

// The lines of one write: the text split at each "\n", every line the prefix, its text and one
// "\n". A final "\n" ends the last line; an empty text is one empty line.
std::wstring FormatTraceLines(const std::wstring& prefix, const std::wstring& text);

// The label, then each byte as two upper-case hex digits separated by one space, then "\n".
// Empty when there is nothing to dump or no label. The label is escaped like outside text.
std::wstring FormatTraceDump(const void* bytes, int count, const wchar_t* label);

}  // namespace zel
