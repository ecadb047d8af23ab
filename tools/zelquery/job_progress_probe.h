// The printer's progress interface as zelquery --watch reads it: the job that prints now, at each
// poll. Only kvpgi10.dll, the library a driver does not name, is tried.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "tools/zelquery/query_result_text.h"
#include "window/progress_interface.h"

namespace zelquery {

class JobProgressProbe {
  public:
    // Loads the interface; Available() tells whether it loaded.
    JobProgressProbe(const std::wstring& printer, const std::wstring& port);
    ~JobProgressProbe();
    JobProgressProbe(const JobProgressProbe&) = delete;
    JobProgressProbe& operator=(const JobProgressProbe&) = delete;

    bool Available() const { return m_interface != nullptr; }

    // The job printing now; not printing when the interface reports none (or cannot be opened for
    // the printer). The document comes in the system code page, or UTF-8 when utf8 is set.
    WatchJob CurrentJob(bool utf8);

  private:
    std::unique_ptr<zel::ProgressInterface> m_interface;
    zel::ProgressHandle m_handle = 0;
    std::wstring m_printer;
    std::wstring m_port;
};

}  // namespace zelquery
