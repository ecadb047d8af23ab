// Recording stand-ins for what would leave the test process or wait for a person: message
// boxes, sounds, the shell and help viewers, and the print progress meter. Each records what a
// call sent and answers as the test told it. Installing one is scoped: the real one comes back
// when the scope ends.
#pragma once

#include <windows.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/message_boxes.h"
#include "foundation/shell_actions.h"
#include "foundation/sound_player.h"
#include "window/progress_meter_interface.h"

namespace zeltest {

using zel::JobCommand;
using zel::JobHostInfoBlock;
using zel::JobProgressRecord;

struct MessageBoxCall {
    HWND owner;
    std::wstring text;
    std::wstring caption;
    UINT type;
};

class RecordingMessageBoxes : public zel::MessageBoxes {
  public:
    RecordingMessageBoxes();
    ~RecordingMessageBoxes() override;

    int Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) override;

    // Answers in turn; once they are used up, defaultAnswer.
    void AnswerWith(std::vector<int> answers);
    int defaultAnswer = IDOK;
    std::vector<MessageBoxCall> Calls() const;

  private:
    mutable std::mutex m_lock;
    std::deque<int> m_answers;
    std::vector<MessageBoxCall> m_calls;
};

struct SoundCall {
    HMODULE module;
    UINT resourceNumber;
};

class RecordingSoundPlayer : public zel::SoundPlayer {
  public:
    RecordingSoundPlayer();
    ~RecordingSoundPlayer() override;

    bool PlayResource(HMODULE module, UINT resourceNumber) override;
    void Stop() override;

    bool playAnswer = true;
    std::vector<SoundCall> Played() const;
    int StopCount() const;

  private:
    mutable std::mutex m_lock;
    std::vector<SoundCall> m_played;
    int m_stops = 0;
};

struct ShellCall {
    enum class Kind { kOpenAddress, kOpenProgram, kOpenPrinterQueue, kHtmlHelp, kWinHelp };
    Kind kind;
    HWND owner;
    std::wstring target;                       // the address, printer name or help file
    UINT command;                              // help command; 0 for the others
    ULONG_PTR data;                            // help data; 0 for the others
    std::wstring parameters = std::wstring();  // the program's parameters
};

class RecordingShellActions : public zel::ShellActions {
  public:
    RecordingShellActions();
    ~RecordingShellActions() override;

    INT_PTR OpenAddress(HWND owner, const std::wstring& address) override;
    INT_PTR OpenProgram(HWND owner, const std::wstring& program,
                        const std::wstring& parameters) override;
    bool OpenPrinterQueue(HWND owner, const std::wstring& printerName) override;
    HWND HtmlHelp(HWND caller, const std::wstring& file, UINT command, DWORD_PTR data) override;
    bool WinHelp(HWND owner, const std::wstring& file, UINT command, ULONG_PTR data) override;

    INT_PTR openAddressAnswer = 33;  // above 32: success
    bool printerQueueAnswer = true;
    HWND htmlHelpAnswer = nullptr;
    bool winHelpAnswer = true;
    std::vector<ShellCall> Calls() const;

  private:
    void Record(ShellCall call);

    mutable std::mutex m_lock;
    std::vector<ShellCall> m_calls;
};

// A progress meter without a thread: the test sets the record, the wait reasons and the end
// flag; commands and jobs the window sends are recorded. Reasons are handed out in the meter's
// order.
class RecordingProgressMeter : public zel::ProgressMeterInterface {
  public:
    struct Command {
        DWORD jobId;
        DWORD command;
        DWORD reason;
    };

    int Initialize(const std::wstring& printerName, const std::wstring& portName) override;
    void Destroy() override;
    int AddPMJob(DWORD jobId, DWORD option) override;
    void CancelJob(DWORD jobId, DWORD reason) override;
    void SetJobCommand(DWORD jobId, JobCommand command) override;
    void SetNoticeWindow(HWND window) override;
    HWND GetNoticeWindow() override;
    void SetAutoClearMask(DWORD mask) override;
    int GetJobCount() override;
    DWORD GetJobIdAt(int index) override;
    void RemoveJobAt(int index) override;
    void RemoveJob(DWORD jobId) override;
    bool GetWaitReason(DWORD* reason) override;
    void ClearWaitReason(DWORD reason) override;
    DWORD GetCurrentJobId() override;
    void GetJobHostInfo(JobHostInfoBlock* block) override;
    bool GetJobStatus(JobProgressRecord* record) override;
    bool IsProgressEnded() override;

    // What the test tells the meter.
    void SetRecord(const JobProgressRecord& record);
    void ClearRecord();
    void SetWaitReasons(DWORD reasons);
    void SetEnded(bool ended);
    int initializeAnswer = 1;

    // What the window sent.
    std::wstring printerName;
    std::wstring portName;
    int destroyCount = 0;
    std::vector<std::pair<DWORD, DWORD>> jobs;  // job ID, option, in the order added
    std::vector<Command> commands;
    std::vector<DWORD> clearedReasons;
    DWORD autoClearMask = 0;

  private:
    mutable std::mutex m_lock;
    HWND m_noticeWindow = nullptr;
    JobProgressRecord m_record;
    bool m_recordFilled = false;
    DWORD m_waitReasons = 0;
    bool m_ended = false;
};

}  // namespace zeltest
