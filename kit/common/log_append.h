// Appending a record to a log that several threads and programs of the kit write at once.
#pragma once

#include <string>

namespace zelkit {

// Appends the bytes in one write while no other writer has the file open. Wine's appending write
// first finds the file's end and then writes there, so two writers at once can put their records
// at the same place and one of them is lost. Waits up to 2 s for another writer; nothing happens
// when the path is empty or the file cannot be opened.
void AppendToLog(const std::wstring& path, const std::string& bytes);

// The same with the text as UTF-8.
void AppendUtf8(const std::wstring& path, const std::wstring& text);

}  // namespace zelkit
