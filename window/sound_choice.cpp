#include "window/sound_choice.h"

namespace zel {

bool ChooseStatusSound(bool soundsPossible, const NotificationAnswer& answer, int* lastSoundClass) {
    if (!soundsPossible) {
        *lastSoundClass = kNoSoundClass;
        return false;
    }
    const bool play = answer.soundWanted && answer.soundClass != *lastSoundClass;
    *lastSoundClass = answer.soundClass;
    return play;
}

}  // namespace zel
