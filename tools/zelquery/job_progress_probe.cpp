/*
 * Polls the printer's progress interface for the job printing now and fills a WatchJob from it.
 * The constructor only loads the interface. CurrentJob opens a handle on first use and keeps it
 * for later polls, and the destructor closes it. Each poll asks for the interface's current job,
 * then reads its spooler id, document, sheets, progress, remaining time and status one value at a
 * time.
 */
#include "tools/zelquery/job_progress_probe.h"

#include <algorithm>

#include "foundation/text_convert.h"

namespace zelquery {
namespace {

bool ReadValues(zel::ProgressInterface& progress, zel::ProgressHandle handle, DWORD progressJob,
                DWORD info, DWORD* values, DWORD count) {
    // Zeroing first means a value the interface does not fill, or a failed read, comes out as 0.
    std::fill(values, values + count, 0u);
    DWORD returned = 0;
    // The size is in bytes: count DWORDs, so 8 bytes for a pair.
    return progress.GetJobInfo(handle, progressJob, info, values, count * sizeof(DWORD), &returned);
}

}  // namespace

JobProgressProbe::JobProgressProbe(const std::wstring& printer, const std::wstring& port)
    : m_interface(zel::LoadLocalProgressInterface(zel::kDefaultProgressLibrary)),
      m_printer(printer),
      m_port(port) {}

JobProgressProbe::~JobProgressProbe() {
    if (m_interface && m_handle != 0) m_interface->Close(m_handle);
}

WatchJob JobProgressProbe::CurrentJob(bool utf8) {
    WatchJob job;
    if (!m_interface) return job;
    if (m_handle == 0) {
        // Opened for no particular spooler job: the interface then reports whichever job runs.
        DWORD anyJob = 0;
        // A failed open leaves the handle 0, so the next poll tries to open it again.
        m_handle = m_interface->Open(m_printer, m_port, 1, &anyJob);
        if (m_handle == 0) return job;
    }
    if (!m_interface->Test(m_handle)) return job;
    const DWORD progressJob = m_interface->GetCurrentJob(m_handle);
    DWORD spoolerJob = 0;
    // No current job, or no spooler id for it, counts as not printing.
    if (progressJob == 0 || !ReadValues(*m_interface, m_handle, progressJob,
                                        zel::kJobInfoSpoolerJobId, &spoolerJob, 1)) {
        return job;
    }
    job.printing = true;
    job.spoolerJobId = spoolerJob;
    // The document comes as UTF-16 in a 130-byte buffer, its zero not always included.
    wchar_t document[65] = {};
    DWORD returned = 0;
    if (m_interface->GetJobInfo(m_handle, progressJob, zel::kJobInfoDocument, document, 130,
                                &returned)) {
        // This forces a zero into the last of the 65 characters, so at most 64 are converted even
        // when the reply fills all 130 bytes.
        document[64] = L'\0';
        job.document = utf8 ? zel::ToUtf8(document) : zel::ToSystemCodePage(document);
    }
    DWORD pair[2] = {};
    // pair is reused: each read refills it, and a failed read leaves zeros beside a false flag.
    job.sheetsKnown = ReadValues(*m_interface, m_handle, progressJob, zel::kJobInfoSheets, pair, 2);
    job.sheet = pair[0];
    job.sheets = pair[1];
    job.progressKnown =
        ReadValues(*m_interface, m_handle, progressJob, zel::kJobInfoProgress, pair, 2);
    job.done = pair[0];
    job.total = pair[1];
    DWORD value = 0;
    job.remainingKnown =
        ReadValues(*m_interface, m_handle, progressJob, zel::kJobInfoRemaining, &value, 1);
    job.remainingSeconds = value;
    // A failed status read counts as not paused.
    job.paused =
        ReadValues(*m_interface, m_handle, progressJob, zel::kJobInfoJobStatus, &value, 1) &&
        (value & 0x10) != 0;
    return job;
}

}  // namespace zelquery
