// Whether the user wants a pop-up and a sound for a status, from the choices the preferences
// dialog stores per printer and notification category. Portable: the registry reader is given.
#pragma once

namespace zel {

// The user's notification choices for one printer.
class NotificationSettings {
  public:
    virtual ~NotificationSettings() = default;
    // As the registry reader answers: 0 when both flags were read, 1 when the printer's key or
    // its "Notify" sub-key does not open (the flags then hold what could be read, else 0).
    virtual int GetNotifySetting(int category, int* sound, int* notify) const = 0;
};

struct NotificationAnswer {
    bool popupWanted;
    bool soundWanted;
    int soundClass;  // the status's own, handed back beside the answers
};

NotificationAnswer LookUpNotification(const NotificationSettings& settings, int notifyCategory,
                                      int soundClass);

}  // namespace zel
