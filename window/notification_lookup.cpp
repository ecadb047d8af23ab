#include "window/notification_lookup.h"

namespace zel {

NotificationAnswer LookUpNotification(const NotificationSettings& settings, int notifyCategory,
                                      int soundClass) {
    // Start from "nothing wanted" so that a reader which writes nothing never asks for a pop-up.
    int sound = 0;
    int notify = 0;
    settings.GetNotifySetting(notifyCategory, &sound, &notify);
    return {notify != 0, sound != 0, soundClass};
}

}  // namespace zel
