// The dialogs a print job may wait on while the status window follows it: the cartridge check
// before printing, double-sided printing, and the scrape reduction alert. The window reaches them
// through this interface, so it does not depend on the layer that builds them; tests put a stand-in
// here that records what was asked and answers as told.
#pragma once

#include <windows.h>

#include <string>

#include "window/progress_meter_interface.h"
#include "window/window_modules.h"

namespace zel {

struct JobWaitRequest {
    HWND owner = nullptr;
    DWORD reason = 0;  // the wait reason the dialog answers
    DWORD jobId = 0;
    std::wstring printerName;  // the port name when the printer has no name (nameIsPort)
    bool nameIsPort = false;
    std::wstring dataFile;
    ProgressMeterInterface* meter = nullptr;
    WindowModules modules;  // the window's resource and bitmap libraries
};

class JobWaitDialogs {
  public:
    virtual ~JobWaitDialogs() = default;
    // Each answers 1 (go on) or 2 (cancel the job); other answers count as "go on" where the
    // window says so.
    virtual int RunCartridgeCheck(const JobWaitRequest& request) = 0;
    virtual int RunDoubleSided(const JobWaitRequest& request) = 0;
    virtual int RunScrapeReduction(const JobWaitRequest& request) = 0;
};

JobWaitDialogs& CurrentJobWaitDialogs();
// The dialogs the library offers, installed once by the layer that builds them; until then, and
// after nullptr, every wait is answered with "go on". Must outlive its use.
void SetJobWaitDialogs(JobWaitDialogs* dialogs);
// Takes precedence over the installed dialogs; nullptr goes back to them. The stand-in must outlive
// its use.
void SetJobWaitDialogsForTests(JobWaitDialogs* standIn);

}  // namespace zel
