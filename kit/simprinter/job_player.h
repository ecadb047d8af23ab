// The printer side of print jobs, played from a scenario's job lines: what the progress interface
// stand-in and the port monitor's progress service stand-in both answer. Portable: no Windows
// headers; the callers keep the clock (milliseconds since the first open) and the locking.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "kit/simprinter/scenario.h"

namespace zelkit {

// Progress job IDs are the interface's own: this base plus the job's place in its printer block.
constexpr uint32_t kProgressJobBase = 0x100;

// What a read of job information gives.
struct JobInfoRead {
    bool ok = false;
    bool sized = false;  // whether the read reports a size (in `size`)
    uint32_t size = 0;
    std::string data;  // the bytes to copy to the caller's buffer (never more than it holds)
};

class JobPlayer {
  public:
    explicit JobPlayer(Scenario scenario = Scenario()) : m_scenario(std::move(scenario)) {}
    const Scenario& scenario() const { return m_scenario; }

    // A handle on a printer of the scenario (named without regard to case) for a spooler job;
    // 0 when the scenario has no such printer.
    int Open(std::string_view printer, uint32_t openedFor);
    bool Close(int handle);
    const SimPrinter* PrinterOf(int handle) const;

    // Whether a job of the handle's printer runs now.
    bool Test(int handle, uint32_t elapsedMs);
    // The job the handle was opened for while it runs, else the first job that runs; 0 for none.
    uint32_t CurrentJob(int handle, uint32_t elapsedMs);
    bool TestJob(int handle, uint32_t progressJob, uint32_t elapsedMs);
    // The spooler's job ID of a progress job on the handle's printer; false when it has none.
    bool SpoolerJobOf(int handle, uint32_t progressJob, uint32_t* spoolerJob) const;

    // The answer to information `info` for a buffer of bufferSize bytes (none at all when
    // !haveBuffer). Fixed answers need the whole size; texts are UTF-16, cut to the buffer, their
    // zero only when room is left (a careless library fills the buffer to its end).
    JobInfoRead GetJobInfo(int handle, uint32_t progressJob, uint32_t info, bool haveBuffer,
                           uint32_t bufferSize, uint32_t elapsedMs);
    // 201 commands the job (1 pause, 2 resume, 3 delete); 203 acknowledges those wait reasons;
    // any other information is taken as it is. False for a job the handle does not know.
    bool SetJobInfo(int handle, uint32_t progressJob, uint32_t info, uint32_t value);

  private:
    struct Runtime {
        bool deleted = false;
        bool paused = false;
        uint32_t pendingWaits = 0;
        size_t nextWait = 0;
    };
    struct Handle {
        size_t printer = 0;
        uint32_t openedFor = 0;
    };
    bool IsActive(size_t printer, size_t index, uint32_t elapsedMs);
    bool JobOf(int handle, uint32_t progressJob, size_t* printer, size_t* index) const;

    Scenario m_scenario;
    int m_nextHandle = 1;
    std::map<int, Handle> m_handles;
    std::map<std::pair<size_t, size_t>, Runtime> m_jobs;  // by printer and job index
};

// UTF-8 as UTF-16LE bytes (a broken sequence becomes U+FFFD).
std::string Utf16LeBytes(std::string_view utf8);

}  // namespace zelkit
