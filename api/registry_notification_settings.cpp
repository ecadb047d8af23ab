/*
 * Forwards each category lookup, with the printer and port names fixed at construction, to the
 * registry reader.
 */
#include "api/registry_notification_settings.h"

#include "api/notify_setting.h"

namespace zel {

int RegistryNotificationSettings::GetNotifySetting(int category, int* sound, int* notify) const {
    return zel::GetNotifySetting(m_printerName, m_portName, category, sound, notify);
}

}  // namespace zel
