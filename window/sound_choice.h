// Whether a new status plays its sound: once per change of sound class, only when sounds are
// wanted and possible. Portable.
#pragma once

#include "window/notification_lookup.h"

namespace zel {

constexpr int kNoSoundClass = -1;

// soundsPossible: a job prints (or the window was opened as a pop-up) and a sound player exists.
// Answers whether to play; *lastSoundClass becomes the status's class, or kNoSoundClass when
// sounds are not possible, so that the same status sounds again once they are.
bool ChooseStatusSound(bool soundsPossible, const NotificationAnswer& answer, int* lastSoundClass);

}  // namespace zel
