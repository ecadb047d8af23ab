// The simulated printer's call log: which channels were opened and closed and which buffers the
// status reads were given, read back by the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zeltest {

// A fresh log file named by ZEL_SIM_CALLS for the life of the object.
class ScopedSimCallLog {
  public:
    ScopedSimCallLog();
    ~ScopedSimCallLog();
    ScopedSimCallLog(const ScopedSimCallLog&) = delete;
    ScopedSimCallLog& operator=(const ScopedSimCallLog&) = delete;

    // Each line split into words: the operation, its arguments and its answer.
    std::vector<std::vector<std::string>> Calls() const;
    // Handles opened and not yet closed, in the order they were opened.
    std::vector<int> OpenHandles() const;
    // The buffer addresses of the status reads that were given one.
    std::vector<uintptr_t> StatusBuffers() const;

  private:
    std::wstring m_path;
};

}  // namespace zeltest
