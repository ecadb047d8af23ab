#include "tests/wine/recording_seams.h"

#include <cstring>

namespace zeltest {

using zel::SetMessageBoxesForTests;
using zel::SetShellActionsForTests;
using zel::SetSoundPlayerForTests;

// Construction routes message boxes to this object; destruction passes null to the same hook.
RecordingMessageBoxes::RecordingMessageBoxes() { SetMessageBoxesForTests(this); }
RecordingMessageBoxes::~RecordingMessageBoxes() { SetMessageBoxesForTests(nullptr); }

int RecordingMessageBoxes::Show(HWND owner, const std::wstring& text, const std::wstring& caption,
                                UINT type) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.push_back({owner, text, caption, type});
    // Every call is recorded, even one answered by default. For example, after AnswerWith({IDYES,
    // IDNO}) three boxes get IDYES, IDNO and then defaultAnswer.
    if (m_answers.empty()) return defaultAnswer;
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

// Replaces any answers still left rather than adding to them.
void RecordingMessageBoxes::AnswerWith(std::vector<int> answers) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_answers.assign(answers.begin(), answers.end());
}

// Returns a copy taken under the lock, so the caller can go through it while other threads keep
// recording.
std::vector<MessageBoxCall> RecordingMessageBoxes::Calls() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_calls;
}

RecordingSoundPlayer::RecordingSoundPlayer() { SetSoundPlayerForTests(this); }
RecordingSoundPlayer::~RecordingSoundPlayer() { SetSoundPlayerForTests(nullptr); }

// Records the module and resource number, then answers with playAnswer whatever was asked.
bool RecordingSoundPlayer::PlayResource(HMODULE module, UINT resourceNumber) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_played.push_back({module, resourceNumber});
    return playAnswer;
}

// Stopping is only counted; nothing about it is recorded.
void RecordingSoundPlayer::Stop() {
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_stops;
}

std::vector<SoundCall> RecordingSoundPlayer::Played() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_played;
}

int RecordingSoundPlayer::StopCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stops;
}

RecordingShellActions::RecordingShellActions() { SetShellActionsForTests(this); }
RecordingShellActions::~RecordingShellActions() { SetShellActionsForTests(nullptr); }

// Every shell method records through here, so the lock is taken in this one place.
void RecordingShellActions::Record(ShellCall call) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.push_back(std::move(call));
}

INT_PTR RecordingShellActions::OpenAddress(HWND owner, const std::wstring& address) {
    // Command and data stay 0 for calls that are not help calls.
    Record({ShellCall::Kind::kOpenAddress, owner, address, 0, 0});
    return openAddressAnswer;
}

INT_PTR RecordingShellActions::OpenProgram(HWND owner, const std::wstring& program,
                                           const std::wstring& parameters) {
    Record({ShellCall::Kind::kOpenProgram, owner, program, 0, 0, parameters});
    // Gives the same answer as OpenAddress. Parameters are kept in their own field, so the target
    // holds only the program.
    return openAddressAnswer;
}

bool RecordingShellActions::OpenPrinterQueue(HWND owner, const std::wstring& printerName) {
    Record({ShellCall::Kind::kOpenPrinterQueue, owner, printerName, 0, 0});
    return printerQueueAnswer;
}

HWND RecordingShellActions::HtmlHelp(HWND caller, const std::wstring& file, UINT command,
                                     DWORD_PTR data) {
    // The help file goes into target; the promotion test looks for its topic names there.
    Record({ShellCall::Kind::kHtmlHelp, caller, file, command, data});
    return htmlHelpAnswer;
}

bool RecordingShellActions::WinHelp(HWND owner, const std::wstring& file, UINT command,
                                    ULONG_PTR data) {
    Record({ShellCall::Kind::kWinHelp, owner, file, command, data});
    return winHelpAnswer;
}

std::vector<ShellCall> RecordingShellActions::Calls() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_calls;
}

// Keeps the names for the test to check, and returns initializeAnswer.
int RecordingProgressMeter::Initialize(const std::wstring& printer, const std::wstring& port) {
    std::lock_guard<std::mutex> lock(m_lock);
    printerName = printer;
    portName = port;
    return initializeAnswer;
}

void RecordingProgressMeter::Destroy() {
    std::lock_guard<std::mutex> lock(m_lock);
    ++destroyCount;
}

// A job ID already listed returns 0 and changes nothing. For example, adding 7, 9 and 7 returns 1,
// 1, 0 and leaves two jobs.
int RecordingProgressMeter::AddPMJob(DWORD jobId, DWORD option) {
    std::lock_guard<std::mutex> lock(m_lock);
    for (const auto& job : jobs) {
        if (job.first == jobId) return 0;
    }
    jobs.emplace_back(jobId, option);
    return 1;
}

// Recorded as a kDelete command that carries the reason. SetJobCommand below records a reason of
// 0.
void RecordingProgressMeter::CancelJob(DWORD jobId, DWORD reason) {
    std::lock_guard<std::mutex> lock(m_lock);
    commands.push_back({jobId, static_cast<DWORD>(JobCommand::kDelete), reason});
}

void RecordingProgressMeter::SetJobCommand(DWORD jobId, JobCommand command) {
    std::lock_guard<std::mutex> lock(m_lock);
    commands.push_back({jobId, static_cast<DWORD>(command), 0});
}

void RecordingProgressMeter::SetNoticeWindow(HWND window) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_noticeWindow = window;
}

HWND RecordingProgressMeter::GetNoticeWindow() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_noticeWindow;
}

void RecordingProgressMeter::SetAutoClearMask(DWORD mask) {
    std::lock_guard<std::mutex> lock(m_lock);
    autoClearMask = mask;
}

int RecordingProgressMeter::GetJobCount() {
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(jobs.size());
}

DWORD RecordingProgressMeter::GetJobIdAt(int index) {
    std::lock_guard<std::mutex> lock(m_lock);
    // An index out of range gives 0 instead of failing.
    return index >= 0 && index < static_cast<int>(jobs.size()) ? jobs[index].first : 0;
}

void RecordingProgressMeter::RemoveJobAt(int index) {
    std::lock_guard<std::mutex> lock(m_lock);
    // An index out of range is ignored.
    if (index >= 0 && index < static_cast<int>(jobs.size())) jobs.erase(jobs.begin() + index);
}

void RecordingProgressMeter::RemoveJob(DWORD jobId) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Removes the first match only; AddPMJob keeps IDs unique, so there is at most one.
    for (auto job = jobs.begin(); job != jobs.end(); ++job) {
        if (job->first == jobId) {
            jobs.erase(job);
            return;
        }
    }
}

bool RecordingProgressMeter::GetWaitReason(DWORD* reason) {
    std::lock_guard<std::mutex> lock(m_lock);
    // With no reasons pending it returns false and leaves *reason untouched. Otherwise it reports
    // one reason chosen by zel::FirstWaitReason without clearing it, so the same reason comes back
    // until ClearWaitReason.
    if (m_waitReasons == 0) return false;
    *reason = zel::FirstWaitReason(m_waitReasons);
    return true;
}

void RecordingProgressMeter::ClearWaitReason(DWORD reason) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Clears only the given bits, and logs the reason even if none of its bits were set.
    m_waitReasons &= ~reason;
    clearedReasons.push_back(reason);
}

DWORD RecordingProgressMeter::GetCurrentJobId() {
    std::lock_guard<std::mutex> lock(m_lock);
    // 0 while no record has been set.
    return m_recordFilled ? m_record.dwJobId : 0;
}

void RecordingProgressMeter::GetJobHostInfo(JobHostInfoBlock* block) {
    std::lock_guard<std::mutex> lock(m_lock);
    *block = JobHostInfoBlock{};
    std::memcpy(block->bytes, m_record.hostInfo, sizeof(m_record.hostInfo));
    block->valid = m_record.hostInfoValid;
}

bool RecordingProgressMeter::GetJobStatus(JobProgressRecord* record) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Without a set record it returns false and leaves *record as it was.
    if (!m_recordFilled) return false;
    *record = m_record;
    return true;
}

bool RecordingProgressMeter::IsProgressEnded() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_ended;
}

void RecordingProgressMeter::SetRecord(const JobProgressRecord& record) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_record = record;
    // Marks the record as set; ClearRecord undoes both parts.
    m_recordFilled = true;
}

void RecordingProgressMeter::ClearRecord() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_record = JobProgressRecord{};
    m_recordFilled = false;
}

void RecordingProgressMeter::SetWaitReasons(DWORD reasons) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_waitReasons = reasons;
}

void RecordingProgressMeter::SetEnded(bool ended) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_ended = ended;
}

}  // namespace zeltest
