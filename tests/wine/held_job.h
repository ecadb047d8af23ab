// A document sent to a printer and not finished yet, as a printing application holds it: the
// spooler lists the job until it is ended.
#pragma once

#include <windows.h>

#include <string>

namespace zeltest {

class HeldJob {
  public:
    explicit HeldJob(const wchar_t* printer = L"KAVRO ZJ5000 series",
                     const wchar_t* document = L"held open");
    ~HeldJob() { End(); }
    HeldJob(const HeldJob&) = delete;
    HeldJob& operator=(const HeldJob&) = delete;

    // The application finishes the document: the spooler lets the job go.
    void End();
    // The spooler's job ID; 0 when the document could not be started.
    DWORD Id() const { return m_jobId; }
    std::string Text() const { return std::to_string(m_jobId); }

  private:
    HANDLE m_printer = nullptr;
    std::wstring m_output;
    DWORD m_jobId = 0;
};

}  // namespace zeltest
