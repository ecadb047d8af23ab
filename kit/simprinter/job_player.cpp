/*
 * Answers a simulated printer's job queries from a scenario. Open hands out handles tied to a
 * named printer and to the spooler job it was opened for. Each later call resolves its handle
 * through m_handles and maps a progress job ID to a job index by subtracting kProgressJobBase. It
 * then checks the job's time window against the caller's elapsed milliseconds. Per-job runtime
 * state (paused, deleted, pending wait reasons) lives in m_jobs and is created on first touch by
 * operator[], so SetJobInfo commands change what later GetJobInfo and IsActive calls see. Answers
 * are built by Fixed and Text, which mimic a buffer-sized read with an optional size report.
 */
#include "kit/simprinter/job_player.h"

#include <cstring>

namespace zelkit {
namespace {

// Lowers ASCII letters only; every other byte, UTF-8 bytes included, is left as it is, so names
// that differ only in non-ASCII case do not match.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// Appends one UTF-16 code unit low byte first, using bits 0-15 of unit; e.g. 0xFFFD gives FD FF.
void PutUnit(uint32_t unit, std::string* out) {
    out->push_back(static_cast<char>(unit & 0xFF));
    out->push_back(static_cast<char>(unit >> 8));
}

// The size is always reported, but the bytes are copied and ok is set only when a buffer of at
// least size bytes exists. A smaller buffer gives ok false with the size, so the caller can ask
// again with enough room.
JobInfoRead Fixed(const void* data, uint32_t size, bool haveBuffer, uint32_t bufferSize) {
    JobInfoRead read;
    read.sized = true;
    read.size = size;
    if (!haveBuffer || bufferSize < size) return read;
    read.ok = true;
    read.data.assign(static_cast<const char*>(data), size);
    return read;
}

// Capacity counts whole UTF-16 units, so an odd last byte of the buffer goes unused. No buffer, or
// one under two bytes, yields a read with neither ok nor a size.
JobInfoRead Text(const std::string& utf8, bool haveBuffer, uint32_t bufferSize) {
    JobInfoRead read;
    const uint32_t capacity = bufferSize / 2;
    if (!haveBuffer || capacity == 0) return read;
    std::string bytes = Utf16LeBytes(utf8);
    // The terminating zero is added as a unit before the cut, so it survives only when every unit
    // fits. E.g. "AB" is 3 units with the zero, and a 4-byte buffer (capacity 2) gets A and B
    // without the zero.
    bytes.append(2, '\0');
    const uint32_t units = static_cast<uint32_t>(bytes.size() / 2);
    bytes.resize(2 * static_cast<size_t>(units < capacity ? units : capacity));
    // After the cut the length never exceeds the buffer, so Fixed always reports ok together with
    // the cut length.
    return Fixed(bytes.data(), static_cast<uint32_t>(bytes.size()), haveBuffer, bufferSize);
}

}  // namespace

// Takes the sequence length (1-4) from the lead byte's high bits and the payload from its low
// bits, then adds six bits from each continuation byte, which must match 10xxxxxx. A bad lead, a
// sequence running past the end, a value above U+10FFFF or a surrogate value emits one U+FFFD and
// advances a single byte, so the following bytes are decoded afresh.
std::string Utf16LeBytes(std::string_view utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const uint8_t lead = static_cast<uint8_t>(utf8[i]);
        const size_t length = lead < 0x80         ? 1
                              : (lead >> 5) == 6  ? 2
                              : (lead >> 4) == 14 ? 3
                              : (lead >> 3) == 30 ? 4
                                                  : 0;
        uint32_t point = length == 1   ? lead
                         : length == 2 ? (lead & 0x1F)
                         : length == 3 ? (lead & 0x0F)
                                       : (lead & 0x07);
        bool valid = length != 0 && i + length <= utf8.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const uint8_t next = static_cast<uint8_t>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        if (!valid || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000)) {
            PutUnit(0xFFFD, &out);
            ++i;
            continue;
        }
        i += length;
        // A supplementary point becomes a surrogate pair: e.g. U+1F600 minus 0x10000 is 0xF600,
        // giving 0xD800|0x3D = 0xD83D and then 0xDC00|0x200 = 0xDE00.
        if (point >= 0x10000) {
            point -= 0x10000;
            PutUnit(0xD800 | (point >> 10), &out);
            PutUnit(0xDC00 | (point & 0x3FF), &out);
        } else {
            PutUnit(point, &out);
        }
    }
    return out;
}

// Printers are tried in scenario order, so when names repeat the first case-insensitive match
// wins. Handles count up from 1 and are not reused, which keeps 0 free as the failure value.
int JobPlayer::Open(std::string_view printer, uint32_t openedFor) {
    for (size_t i = 0; i < m_scenario.printers.size(); ++i) {
        if (SameName(m_scenario.printers[i].name, printer)) {
            const int handle = m_nextHandle++;
            m_handles[handle] = {i, openedFor};
            return handle;
        }
    }
    return 0;
}

// False for a handle that was never opened or is already closed.
bool JobPlayer::Close(int handle) { return m_handles.erase(handle) > 0; }

const SimPrinter* JobPlayer::PrinterOf(int handle) const {
    const auto found = m_handles.find(handle);
    return found == m_handles.end() ? nullptr : &m_scenario.printers[found->second.printer];
}

// A job runs in the half-open window [startMs, endMs) unless a delete command has marked it. The
// operator[] lookup creates the runtime entry on the first check, which is why this method is not
// const.
bool JobPlayer::IsActive(size_t printer, size_t index, uint32_t elapsedMs) {
    const SimJob& job = m_scenario.printers[printer].jobs[index];
    return elapsedMs >= job.startMs && elapsedMs < job.endMs && !m_jobs[{printer, index}].deleted;
}

// Rejects IDs below the base and IDs at or past the job count of the handle's printer; e.g. with
// three jobs, 0x100-0x102 pass and 0x103 fails. The subtraction runs only after the base check, so
// it cannot wrap.
bool JobPlayer::JobOf(int handle, uint32_t progressJob, size_t* printer, size_t* index) const {
    const auto found = m_handles.find(handle);
    if (found == m_handles.end() || progressJob < kProgressJobBase ||
        progressJob - kProgressJobBase >= m_scenario.printers[found->second.printer].jobs.size()) {
        return false;
    }
    *printer = found->second.printer;
    *index = progressJob - kProgressJobBase;
    return true;
}

bool JobPlayer::Test(int handle, uint32_t elapsedMs) {
    const auto found = m_handles.find(handle);
    if (found == m_handles.end()) return false;
    const size_t printer = found->second.printer;
    for (size_t i = 0; i < m_scenario.printers[printer].jobs.size(); ++i) {
        if (IsActive(printer, i, elapsedMs)) return true;
    }
    return false;
}

// Scans the jobs in order. The first running job whose spooler ID equals openedFor returns at
// once; otherwise the first running job found is kept. E.g. with jobs 0 and 1 running and the
// handle opened for job 1's spooler ID, the answer is 0x101.
uint32_t JobPlayer::CurrentJob(int handle, uint32_t elapsedMs) {
    const auto found = m_handles.find(handle);
    if (found == m_handles.end()) return 0;
    const Handle open = found->second;
    const SimPrinter& printer = m_scenario.printers[open.printer];
    uint32_t first = 0;
    for (size_t i = 0; i < printer.jobs.size(); ++i) {
        if (!IsActive(open.printer, i, elapsedMs)) continue;
        const uint32_t id = kProgressJobBase + static_cast<uint32_t>(i);
        if (printer.jobs[i].spoolerJobId == open.openedFor) return id;
        if (first == 0) first = id;
    }
    return first;
}

bool JobPlayer::TestJob(int handle, uint32_t progressJob, uint32_t elapsedMs) {
    size_t printer = 0;
    size_t index = 0;
    return JobOf(handle, progressJob, &printer, &index) && IsActive(printer, index, elapsedMs);
}

bool JobPlayer::SpoolerJobOf(int handle, uint32_t progressJob, uint32_t* spoolerJob) const {
    size_t printer = 0;
    size_t index = 0;
    if (!JobOf(handle, progressJob, &printer, &index)) return false;
    *spoolerJob = m_scenario.printers[printer].jobs[index].spoolerJobId;
    return true;
}

JobInfoRead JobPlayer::GetJobInfo(int handle, uint32_t progressJob, uint32_t info, bool haveBuffer,
                                  uint32_t bufferSize, uint32_t elapsedMs) {
    size_t printer = 0;
    size_t index = 0;
    // An unknown handle or job gives a read with neither ok nor a size.
    if (!JobOf(handle, progressJob, &printer, &index)) return JobInfoRead();
    const SimJob& job = m_scenario.printers[printer].jobs[index];
    Runtime& runtime = m_jobs[{printer, index}];
    // This is null until the job's first state line is due, which makes informations 101-104 fail
    // until then.
    const SimJobState* state = JobStateAt(job, elapsedMs);
    switch (info) {
        case 3: return Fixed(&job.spoolerJobId, 4, haveBuffer, bufferSize);
        case 4: {
            if (!job.hostKnown) return JobInfoRead();
            // The block is a length byte, a type byte and up to 32 data bytes, with the rest zero.
            // ParseHost caps the data at 32 bytes, so the copy stays within the block.
            uint8_t block[34] = {job.hostLength, job.hostType};
            std::memcpy(block + 2, job.hostData.data(), job.hostData.size());
            return Fixed(block, sizeof(block), haveBuffer, bufferSize);
        }
        case 21:
            if (!job.paperKnown) return JobInfoRead();
            return Fixed(job.paperCodes, 6, haveBuffer, bufferSize);
        case 23: return Text(job.document, haveBuffer, bufferSize);
        case 24:
        case 25:
        case 26: {
            if (!job.paperKnown) return JobInfoRead();
            const std::string& text = info == 24   ? job.paperSource
                                      : info == 25 ? job.mediaType
                                                   : job.paperSize;
            return Text(text, haveBuffer, bufferSize);
        }
        case 101: {
            if (state == nullptr) return JobInfoRead();
            // Bit 0x10 follows the runtime paused flag, not the scenario: it is set while paused
            // and cleared otherwise. A scenario status that carries 0x10 therefore reads without
            // it until a pause command.
            const uint32_t status =
                runtime.paused ? (state->status | 0x10) : (state->status & ~0x10u);
            return Fixed(&status, 4, haveBuffer, bufferSize);
        }
        case 102: {
            if (state == nullptr) return JobInfoRead();
            const uint32_t sheets[2] = {state->sheet, state->sheets};
            return Fixed(sheets, 8, haveBuffer, bufferSize);
        }
        case 103: {
            if (state == nullptr) return JobInfoRead();
            const uint32_t progress[2] = {state->done, state->total};
            return Fixed(progress, 8, haveBuffer, bufferSize);
        }
        case 104: {
            if (state == nullptr || !state->remainingKnown) return JobInfoRead();
            const uint32_t remaining = state->remainingSeconds;
            return Fixed(&remaining, 4, haveBuffer, bufferSize);
        }
        case 203: {
            // Due wait lines move into pendingWaits once, because nextWait advances past them.
            // They stay pending until SetJobInfo 203 clears them, so repeated reads return the
            // same bits.
            runtime.pendingWaits |= TakeDueWaitReasons(job, elapsedMs, &runtime.nextWait);
            const uint32_t pending = runtime.pendingWaits;
            return Fixed(&pending, 4, haveBuffer, bufferSize);
        }
        default: return JobInfoRead();
    }
}

bool JobPlayer::SetJobInfo(int handle, uint32_t progressJob, uint32_t info, uint32_t value) {
    size_t printer = 0;
    size_t index = 0;
    if (!JobOf(handle, progressJob, &printer, &index)) return false;
    Runtime& runtime = m_jobs[{printer, index}];
    // Values of 201 other than 1-3, and informations other than 201 and 203, change nothing but
    // still return true for a known job. Nothing here clears deleted, and a deleted job no longer
    // passes IsActive.
    if (info == 201 && value == 1) runtime.paused = true;
    if (info == 201 && value == 2) runtime.paused = false;
    if (info == 201 && value == 3) runtime.deleted = true;
    // Clears only the given bits; e.g. pending 0x5 acknowledged with 0x1 leaves 0x4.
    if (info == 203) runtime.pendingWaits &= ~value;
    return true;
}

}  // namespace zelkit
