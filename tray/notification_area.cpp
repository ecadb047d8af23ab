/*
 * Routes the tray's icon calls either to the shell's notification area or to an area a test
 * installed. CurrentNotificationArea uses the installed area while the atomic pointer is set, and
 * otherwise a shell-backed object built on first use.
 */
#include "tray/notification_area.h"

#include <atomic>

namespace zel {
namespace {

class ShellNotificationArea : public NotificationArea {
  public:
    bool Add(const NOTIFYICONDATAW& data) override { return Call(NIM_ADD, data); }
    bool Modify(const NOTIFYICONDATAW& data) override { return Call(NIM_MODIFY, data); }
    bool Delete(const NOTIFYICONDATAW& data) override { return Call(NIM_DELETE, data); }

  private:
    static bool Call(DWORD message, const NOTIFYICONDATAW& data) {
        // Shell_NotifyIconW takes a non-const pointer, so the caller's data is copied rather than
        // cast.
        NOTIFYICONDATAW copy = data;
        return Shell_NotifyIconW(message, &copy) != FALSE;
    }
};

std::atomic<NotificationArea*> g_standIn{nullptr};

}  // namespace

NotificationArea& CurrentNotificationArea() {
    static ShellNotificationArea shell;
    NotificationArea* standIn = g_standIn.load();
    return standIn != nullptr ? *standIn : shell;
}

void SetNotificationAreaForTests(NotificationArea* standIn) { g_standIn.store(standIn); }

}  // namespace zel
