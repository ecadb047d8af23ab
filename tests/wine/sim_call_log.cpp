/*
 * Creates a log file for the current process, names it in ZEL_SIM_CALLS while the object lives,
 * and reads it back as calls split into words. OpenHandles and StatusBuffers re-read the whole
 * file through Calls on every use, so they reflect everything written up to the moment they are
 * asked.
 */
#include "tests/wine/sim_call_log.h"

#include <windows.h>

#include <algorithm>
#include <sstream>

#include "tests/wine/kit_fixture.h"

namespace zeltest {

ScopedSimCallLog::ScopedSimCallLog()
    : m_path(TempFolder() + L"zeltest-calls-" + std::to_wstring(GetCurrentProcessId()) + L".log") {
    // Deleting before the variable is set makes each object start from an empty log.
    DeleteFileW(m_path.c_str());
    SetEnvironmentVariableW(L"ZEL_SIM_CALLS", m_path.c_str());
}

ScopedSimCallLog::~ScopedSimCallLog() {
    SetEnvironmentVariableW(L"ZEL_SIM_CALLS", nullptr);
    DeleteFileW(m_path.c_str());
}

std::vector<std::vector<std::string>> ScopedSimCallLog::Calls() const {
    std::vector<std::vector<std::string>> calls;
    std::istringstream lines(ReadFileBytes(m_path));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> call;
        for (std::string word; words >> word;) call.push_back(word);
        if (!call.empty()) calls.push_back(call);
    }
    return calls;
}

std::vector<int> ScopedSimCallLog::OpenHandles() const {
    std::vector<int> open;
    for (const std::vector<std::string>& call : Calls()) {
        if (call.size() != 3) continue;
        // Only three-word calls count. An open carries its handle as the answer at index 2, and a
        // close carries it at index 1 with its own answer at index 2. A non-positive open answer
        // is never added, a close is counted only when it answers 0, and std::stoi throws on a
        // non-number.
        const int handle = std::stoi(call[call[0] == "BDOpenChannel" ? 2 : 1]);
        if (call[0] == "BDOpenChannel" && handle > 0) open.push_back(handle);
        if (call[0] == "BDCloseChannel" && std::stoi(call[2]) == 0) {
            open.erase(std::remove(open.begin(), open.end(), handle), open.end());
        }
    }
    return open;
}

std::vector<uintptr_t> ScopedSimCallLog::StatusBuffers() const {
    std::vector<uintptr_t> buffers;
    for (const std::vector<std::string>& call : Calls()) {
        // A status read with buffer 0 is skipped, so only reads that were given a buffer appear,
        // parsed from the second argument.
        if (call.size() == 4 && call[0] == "BDGetStatus" && call[2] != "0") {
            buffers.push_back(static_cast<uintptr_t>(std::stoull(call[2])));
        }
    }
    return buffers;
}

}  // namespace zeltest
