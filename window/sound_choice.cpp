#include "window/sound_choice.h"

namespace zel {

bool ChooseStatusSound(bool soundsPossible, const NotificationAnswer& answer, int* lastSoundClass) {
    if (!soundsPossible) {
        *lastSoundClass = kNoSoundClass;
        return false;
    }
    // Statuses without a sound of their own (0) stay silent.
    const bool play =
        answer.soundWanted && answer.soundClass > 0 && answer.soundClass != *lastSoundClass;
    *lastSoundClass = answer.soundClass;
    return play;
}

}  // namespace zel
