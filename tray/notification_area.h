// The notification area as the tray window uses it: adding, changing and removing its one icon.
// Tests put a recording stand-in here, since the shell's area cannot be read back.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <mutex>
#include <string>
#include <vector>

namespace zel {

class NotificationArea {
  public:
    virtual ~NotificationArea() = default;
    virtual bool Add(const NOTIFYICONDATAW& data) = 0;
    virtual bool Modify(const NOTIFYICONDATAW& data) = 0;
    virtual bool Delete(const NOTIFYICONDATAW& data) = 0;
};

// The shell's area, or the stand-in a test installed.
NotificationArea& CurrentNotificationArea();
// nullptr goes back to the shell. The stand-in must outlive its use.
void SetNotificationAreaForTests(NotificationArea* standIn);

// Records every call and answers true; safe to read from another thread.
class RecordingNotificationArea : public NotificationArea {
  public:
    struct Call {
        char kind = 0;  // 'A'dd, 'M'odify, 'D'elete
        HWND window = nullptr;
        UINT id = 0;
        UINT callbackMessage = 0;
        HICON icon = nullptr;
        std::wstring tip;
    };
    bool Add(const NOTIFYICONDATAW& data) override { return Record('A', data); }
    bool Modify(const NOTIFYICONDATAW& data) override { return Record('M', data); }
    bool Delete(const NOTIFYICONDATAW& data) override { return Record('D', data); }
    std::vector<Call> Calls() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }

  private:
    bool Record(char kind, const NOTIFYICONDATAW& data) {
        Call call;
        call.kind = kind;
        call.window = data.hWnd;
        call.id = data.uID;
        call.callbackMessage = data.uCallbackMessage;
        call.icon = data.hIcon;
        call.tip = data.szTip;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
        return true;
    }
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

}  // namespace zel
