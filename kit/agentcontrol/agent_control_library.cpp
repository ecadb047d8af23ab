// Stand-in for the status agent's control library, which installs, starts, checks and removes the
// agent that monitors shared printers. Each entry takes the driver name as an ANSI text.
//
// The agent's state lives in the file that ZEL_AGENT_STATE names (default: ZJAGENT.STATE in the
// temporary folder), so that it outlasts the library: no file means not installed; otherwise the
// file holds the state, 0 installed and stopped, 1 running. InstallSAgent creates the file (state
// 0) when missing, StartSAgent sets 1, UninstallSAgent deletes the file. CheckSAgent answers 0
// with the state, or 2 (state 0) when the agent is not installed.
//
// ZEL_AGENT_RESULT overrides answers: "StartSAgent=5,CheckSAgent=1" (an overridden entry changes
// nothing). ZEL_AGENT_DELAY makes every call take that many milliseconds. ZEL_AGENT_FAULT names an
// entry that faults (an access violation). When ZEL_AGENT_CALLS names a file, every call appends
// one UTF-8 line: the entry, the name, the argument (StartSAgent's second, else "-"), the calling
// thread's ID and the answer, separated by tabs; a call that begins while another one is still
// inside the library adds a line "overlap". The ZJAGENTBAD.DLL variant (ZJAGENT_NO_CHECK) lacks
// CheckSAgent.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "foundation/text_convert.h"
#include "kit/common/kit_module.h"
#include "kit/common/log_append.h"

namespace {

volatile LONG g_callsInside = 0;

std::wstring Environment(const wchar_t* name) {
    wchar_t value[520] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 520);
    return length == 0 || length >= 520 ? std::wstring() : std::wstring(value);
}

std::wstring StatePath() {
    std::wstring path = Environment(L"ZEL_AGENT_STATE");
    if (!path.empty()) return path;
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    return std::wstring(folder) + L"ZJAGENT.STATE";
}

// -1 when not installed.
int ReadState() {
    std::string bytes;
    if (!zelkit::ReadFileBytes(StatePath(), &bytes)) return -1;
    return bytes.empty() ? 0 : std::atoi(bytes.c_str());
}

void WriteState(int state) {
    const std::string text = std::to_string(state);
    HANDLE file = CreateFileW(StatePath().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

std::string NameAsUtf8(LPCSTR name) {
    if (name == nullptr) return "(null)";
    return zel::ToUtf8(zel::FromSystemCodePage(name));
}

void AppendLine(const std::string& line) {
    const std::wstring path = Environment(L"ZEL_AGENT_CALLS");
    if (path.empty()) return;
    zelkit::AppendToLog(path, line);
}

// The answer ZEL_AGENT_RESULT chooses for the entry, if any.
bool ChosenResult(const wchar_t* entry, int* result) {
    const std::wstring list = Environment(L"ZEL_AGENT_RESULT");
    const std::wstring key = std::wstring(entry) + L"=";
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(L',', start);
        if (end == std::wstring::npos) end = list.size();
        const std::wstring item = list.substr(start, end - start);
        if (item.compare(0, key.size(), key) == 0) {
            *result = _wtoi(item.c_str() + key.size());
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Runs one entry: the overlap check, the delay, the fault, the chosen answer or the work, the log.
template <class Work>
int Call(const wchar_t* entry, LPCSTR name, const std::string& argument, Work&& work) {
    if (InterlockedIncrement(&g_callsInside) > 1) AppendLine("overlap\n");
    const int delay = _wtoi(Environment(L"ZEL_AGENT_DELAY").c_str());
    if (delay > 0) Sleep(static_cast<DWORD>(delay));
    zelkit::FaultIfAsked(L"ZEL_AGENT_FAULT", entry);
    int result = 0;
    if (!ChosenResult(entry, &result)) result = work();
    AppendLine(zel::ToUtf8(entry) + "\t" + NameAsUtf8(name) + "\t" + argument + "\t" +
               std::to_string(GetCurrentThreadId()) + "\t" + std::to_string(result) + "\n");
    InterlockedDecrement(&g_callsInside);
    return result;
}

}  // namespace

extern "C" __declspec(dllexport) int WINAPI InstallSAgent(LPCSTR name) {
    return Call(L"InstallSAgent", name, "-", [] {
        if (ReadState() < 0) WriteState(0);
        return 0;
    });
}

extern "C" __declspec(dllexport) int WINAPI StartSAgent(LPCSTR name, int how) {
    return Call(L"StartSAgent", name, std::to_string(how), [] {
        if (ReadState() < 0) return 2;
        WriteState(1);
        return 0;
    });
}

#ifndef ZJAGENT_NO_CHECK
extern "C" __declspec(dllexport) int WINAPI CheckSAgent(LPCSTR name, DWORD* state) {
    return Call(L"CheckSAgent", name, "-", [state] {
        const int current = ReadState();
        if (state != nullptr) *state = current < 0 ? 0 : static_cast<DWORD>(current);
        return current < 0 ? 2 : 0;
    });
}
#endif

extern "C" __declspec(dllexport) int WINAPI UninstallSAgent(LPCSTR name) {
    return Call(L"UninstallSAgent", name, "-", [] {
        DeleteFileW(StatePath().c_str());
        return 0;
    });
}
