// The user's notification choices for one printer as the preferences stored them in the
// registry, for the status window's pop-up rules.
#pragma once

#include <string>
#include <utility>

#include "window/notification_lookup.h"

namespace zel {

class RegistryNotificationSettings : public NotificationSettings {
  public:
    RegistryNotificationSettings(std::wstring printerName, std::wstring portName)
        : m_printerName(std::move(printerName)), m_portName(std::move(portName)) {}
    int GetNotifySetting(int category, int* sound, int* notify) const override;

  private:
    std::wstring m_printerName;
    std::wstring m_portName;
};

}  // namespace zel
